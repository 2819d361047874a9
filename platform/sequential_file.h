#pragma once
#include <cstddef>
#include <string>

// A file read once from start to end (a source that pkzip compresses); closed
// by the destructor. Every int result is 0 or an errno value.
class SequentialFile {
public:
    SequentialFile() = default;
    ~SequentialFile();
    SequentialFile(const SequentialFile&) = delete;
    SequentialFile& operator=(const SequentialFile&) = delete;

    [[nodiscard]] int Open(const std::string& path);
    // Up to count bytes into buffer; got is 0 at the end of the file.
    [[nodiscard]] int Read(void* buffer, std::size_t count, std::size_t& got);
    void Close();
    bool IsOpen() const { return Fd >= 0; }

private:
    int Fd = -1;
};
