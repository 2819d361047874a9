#pragma once
#include <string>

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class BenchDirectory {
public:
    BenchDirectory();
    ~BenchDirectory();
    BenchDirectory(const BenchDirectory&) = delete;
    BenchDirectory& operator=(const BenchDirectory&) = delete;
    // The directory's path, ending in "/".
    const std::string& Path() const { return Dir; }

private:
    std::string Dir;
};

// Writes bytes to path (created or emptied); throws on failure.
void WriteBenchFile(const std::string& path, const std::string& bytes);

// The name of file i of a benchmark's data: "f00001.txt" and so on.
std::string BenchFileName(int i);
// A description line for file i without its line end: every tenth one is
// longer than a comment holds and has an 'A' field.
std::string BenchDescriptionLine(int i);
