#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/file_handle.h"

// A buffered text file open for reading, whose read position can be taken and
// set again. A seek inside the buffered window costs no system call.
class TextReader {
public:
    // 0 or a DOS code.
    int Open(const std::string& path);
    void Close();
    bool IsOpen() const { return File.IsOpen(); }

    // True at the physical end of the file, and when the next character is Ctrl-Z.
    // An I/O error ends the program with its code.
    bool AtEnd();
    // The next byte; at the end of the file, Ctrl-Z (26). I/O errors end the program.
    char ReadChar();

    // Byte offset of the next character a read returns; -1 when not open.
    std::int64_t LinePosition() const;
    // The next read returns the byte at offset.
    bool SeekLine(std::int64_t offset);

    // Counts the system calls that moved the file position (tests).
    std::size_t SeekCalls() const { return SystemSeeks; }

private:
    bool Fill();
    FileHandle File;
    std::vector<char> Buffer;
    std::size_t BufferPos = 0, BufferEnd = 0;
    std::int64_t HandlePos = 0;  // file position just after the buffered bytes
    std::size_t SystemSeeks = 0;
};

// A buffered text file open for writing.
class TextWriter {
public:
    ~TextWriter();
    // Creates or empties path. 0 or a DOS code.
    int Create(const std::string& path);
    // Opens path for appending, creating it when missing. 0 or a DOS code.
    int Append(const std::string& path);
    // Takes over a file already created (a unique temporary file).
    void Attach(FileHandle file);
    // 0 or a DOS code.
    int Write(const std::string& text);
    int WriteLineEnd();  // CR LF
    int Close();         // flushes; 0 or a DOS code
    // Flushes the buffer and then the file to the disk; 0 or a DOS code.
    int Sync();
    // Gives the file the permission bits of modelPath (or 0666 less the umask).
    int SetPermissionsLike(const std::string& modelPath) { return File.SetPermissionsLike(modelPath); }
    bool IsOpen() const { return File.IsOpen(); }

private:
    int Flush();
    FileHandle File;
    std::string Pending;
};
