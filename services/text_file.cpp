/*
 * Buffers reads and writes over FileHandle, returning 0 or a DOS code throughout. TextReader keeps
 * one block, and HandlePos marks the file position just after it, so LinePosition and SeekLine
 * convert between file offsets and buffer positions and a seek within the block moves only
 * BufferPos. TextWriter gathers output in Pending and writes it once 4096 bytes collect, or on
 * Sync or Close.
 */
#include "services/text_file.h"

#include <utility>

#include "platform/dos_error.h"

namespace {

constexpr std::size_t ReadBufferSize = 4096;
constexpr std::size_t WriteBufferSize = 4096;
constexpr char CtrlZ = 26;

}  // namespace

int TextReader::Open(const std::string& path) {
    // Reopening resets the buffer and any failure kept from the previous file.
    Close();
    Name = path;
    const int code = File.OpenForReading(path);
    if (code != DosCode::Success)
        return code;
    Buffer.resize(ReadBufferSize);
    return DosCode::Success;
}

void TextReader::Close() {
    // Closing a file only read loses nothing.
    (void)File.Close();
    BufferPos = 0;
    BufferEnd = 0;
    HandlePos = 0;
    Failure = 0;
}

int TextReader::Fill() {
    if (!File.IsOpen())
        return Failure = DosCode::FileNotOpen;
    std::size_t got = 0;
    const int code = File.Read(Buffer.data(), Buffer.size(), got);
    if (code != DosCode::Success)
        return Failure = code;
    // At the end the old block stays, so that lines in it can still be revisited.
    if (got == 0)
        return DosCode::Success;
    // After this the buffered window covers the offsets from HandlePos - BufferEnd up to
    // HandlePos.
    HandlePos += static_cast<std::int64_t>(got);
    BufferPos = 0;
    BufferEnd = got;
    return DosCode::Success;
}

bool TextReader::AtEnd() {
    // Only a fill that succeeds and still leaves nothing is the end; a failed fill sets Failure,
    // so the test below gives false and the next read reports the error.
    if (BufferPos == BufferEnd && Fill() == DosCode::Success && BufferPos == BufferEnd)
        return true;
    return Failure == DosCode::Success && Buffer[BufferPos] == CtrlZ;
}

int TextReader::ReadChar(char& c) {
    c = CtrlZ;
    // A kept failure skips the fill; a clean end hands out Ctrl-Z with success, so a loop reading
    // up to Ctrl-Z stops at the physical end too.
    if (BufferPos == BufferEnd && Failure == DosCode::Success && Fill() == DosCode::Success && BufferPos == BufferEnd)
        return DosCode::Success;
    if (Failure != DosCode::Success)
        return std::exchange(Failure, DosCode::Success);
    c = Buffer[BufferPos++];
    return DosCode::Success;
}

std::int64_t TextReader::LinePosition() const {
    if (!File.IsOpen())
        return -1;
    // Buffered bytes not yet read are subtracted: with 4096 buffered, HandlePos 8192 and BufferPos
    // 100, the next character is at 4196.
    return HandlePos - static_cast<std::int64_t>(BufferEnd - BufferPos);
}

bool TextReader::SeekLine(std::int64_t offset) {
    if (!File.IsOpen() || offset < 0)
        return false;
    const std::int64_t windowStart = HandlePos - static_cast<std::int64_t>(BufferEnd);
    // The end of the window counts as inside: BufferPos equal to BufferEnd makes the next read
    // fill from HandlePos, which is offset itself.
    if (offset >= windowStart && offset <= HandlePos) {
        BufferPos = static_cast<std::size_t>(offset - windowStart);
        return true;
    }
    ++SystemSeeks;
    std::int64_t position = 0;
    if (File.Seek(offset, position) != DosCode::Success)
        return false;
    HandlePos = position;
    BufferPos = 0;
    // An empty buffer makes the next read fill from the new position.
    BufferEnd = 0;
    return true;
}

TextWriter::~TextWriter() {
    if (File.IsOpen())
        (void)Close();
}

int TextWriter::Create(const std::string& path) {
    if (File.IsOpen())
        (void)Close();
    Pending.clear();
    return File.CreateTruncate(path);
}

int TextWriter::Append(const std::string& path) {
    if (File.IsOpen())
        (void)Close();
    Pending.clear();
    return File.OpenForAppend(path);
}

void TextWriter::Attach(FileHandle file) {
    if (File.IsOpen())
        (void)Close();
    Pending.clear();
    File = std::move(file);
}

int TextWriter::Write(const std::string& text) {
    if (!File.IsOpen())
        return DosCode::FileNotOpen;
    Pending += text;
    // Output goes out only once 4096 bytes or more gather; a long text then goes out in one write.
    if (Pending.size() >= WriteBufferSize)
        return Flush();
    return DosCode::Success;
}

int TextWriter::WriteLineEnd() {
    return Write("\r\n");
}

int TextWriter::Close() {
    if (!File.IsOpen())
        return DosCode::FileNotOpen;
    const int flushed = Flush();
    const int closed = File.Close();
    // The file is closed even when the flush failed, and the flush error takes precedence.
    return flushed != DosCode::Success ? flushed : closed;
}

int TextWriter::Sync() {
    if (!File.IsOpen())
        return DosCode::FileNotOpen;
    const int flushed = Flush();
    return flushed != DosCode::Success ? flushed : File.Sync();
}

// Bytes that could not be written are dropped: the caller has the error code.
int TextWriter::Flush() {
    if (Pending.empty())
        return DosCode::Success;
    const int code = File.Write(Pending.data(), Pending.size());
    Pending.clear();
    return code;
}
