#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A new version of a file, written under a fresh temporary name beside it
// and put in its place only once its data is on the disk: a crash or power
// cut leaves either the old file or the whole new one. Writes go through a
// buffer (a caller that writes small pieces and seeks back to patch them
// costs few system calls). Every int result is 0 or an errno value.
class ReplacementFile {
public:
    // Which step of Commit failed.
    enum class Step { Write, Close, Rename, FlushDirectory };

    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates "path.XXXXXX" exclusively, readable by its owner only while
    // written when path exists (Commit gives it path's mode), else with mode
    // 0666 less the umask.
    [[nodiscard]] int Create(const std::string& path);
    [[nodiscard]] int Write(const void* data, std::size_t count);
    void Seek(std::uint64_t offset) { Position = offset; }
    std::uint64_t Tell() const { return Position; }
    // One past the last byte written.
    std::uint64_t End() const;
    // Writes what is buffered, gives the old file's mode, forces the data
    // onto the disk, renames the file over path and flushes the directory.
    // A failure before the rename removes the temporary file.
    [[nodiscard]] int Commit(Step& failed);
    // Closes and removes the temporary file (nothing when there is none).
    void Discard();

private:
    std::string Path;
    std::string TempPath;
    int Fd = -1;
    bool KeepMode = false;
    unsigned OldMode = 0;
    std::vector<char> Buffer;
    std::uint64_t BufferStart = 0;  // the file offset of Buffer[0]
    std::uint64_t Position = 0;
    std::uint64_t WrittenEnd = 0;  // one past the last byte written to the file
    [[nodiscard]] int WriteAt(std::uint64_t offset, const char* data, std::size_t count);
    [[nodiscard]] int FlushBuffer();
};
