#pragma once
#include <string>

// Owns a file that must not outlive the job: the destructor removes it on
// every way out, also when an exception unwinds.
class TemporaryFile {
public:
    TemporaryFile() = default;
    explicit TemporaryFile(std::string path) : Owned(std::move(path)) {}
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Takes over path (nothing must be owned yet).
    void Own(std::string path) { Owned = std::move(path); }
    const std::string& Path() const { return Owned; }
    // Removes the file now; 0 or a DOS code. Afterwards nothing is owned.
    [[nodiscard]] int Remove();
    // The file went elsewhere (renamed into place): nothing is owned any more.
    void Release() { Owned.clear(); }

private:
    std::string Owned;
};
