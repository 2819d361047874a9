#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/file_handle.h"

// One error style for reading and writing: every operation that can fail
// returns 0 or a DOS code, and the caller decides what a failure means. The
// callers differ: the builder's archive job ends the program (its lists are
// useless half-written), while the extractor's description update keeps the
// old DESCRIPT.ION and reports a warning. A text file cannot know which.

// A buffered text file open for reading, whose read position can be taken and
// set again. A seek inside the buffered window costs no system call.
class TextReader {
public:
    // 0 or a DOS code.
    [[nodiscard]] int Open(const std::string& path);
    void Close();
    bool IsOpen() const { return File.IsOpen(); }
    // The path last opened, for the line that reports a failure.
    const std::string& Path() const { return Name; }

    // True at the physical end of the file, and when the next character is
    // Ctrl-Z. False when the next read fails: that read returns the error.
    bool AtEnd();
    // c receives the next byte; at the end of the file, Ctrl-Z (26). 0 or a
    // DOS code (a read error, or 103 when the file is not open).
    [[nodiscard]] int ReadChar(char& c);

    // Byte offset of the next character a read returns; -1 when not open.
    std::int64_t LinePosition() const;
    // The next read returns the byte at offset; false when the file is not
    // open or the offset cannot be reached.
    [[nodiscard]] bool SeekLine(std::int64_t offset);

    // Counts the system calls that moved the file position (tests).
    std::size_t SeekCalls() const { return SystemSeeks; }

private:
    // Reads the next block behind the buffered one: 0, or a DOS code kept in
    // Failure for the next read. At the end of the file nothing changes.
    int Fill();
    FileHandle File;
    std::vector<char> Buffer;
    std::size_t BufferPos = 0, BufferEnd = 0;
    std::int64_t HandlePos = 0;  // file position just after the buffered bytes
    std::size_t SystemSeeks = 0;
    int Failure = 0;  // a failed fill, returned by the next read
    std::string Name;
};

// A buffered text file open for writing.
class TextWriter {
public:
    // Flushes and closes a file still open, quietly: only a way out that is
    // already under way leaves one open.
    ~TextWriter();
    // Creates or empties path. 0 or a DOS code.
    [[nodiscard]] int Create(const std::string& path);
    // Opens path for appending, creating it when missing. 0 or a DOS code.
    [[nodiscard]] int Append(const std::string& path);
    // Takes over a file already created (a unique temporary file).
    void Attach(FileHandle file);
    // 0 or a DOS code.
    [[nodiscard]] int Write(const std::string& text);
    [[nodiscard]] int WriteLineEnd();  // CR LF
    [[nodiscard]] int Close();         // flushes; 0 or a DOS code
    // Flushes the buffer and then the file to the disk; 0 or a DOS code.
    [[nodiscard]] int Sync();
    // Gives the file the permission bits of modelPath (or 0666 less the umask).
    [[nodiscard]] int SetPermissionsLike(const std::string& modelPath) { return File.SetPermissionsLike(modelPath); }
    bool IsOpen() const { return File.IsOpen(); }

private:
    [[nodiscard]] int Flush();
    FileHandle File;
    std::string Pending;
};
