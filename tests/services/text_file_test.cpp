/*
 * Tests the file layer that reports failures as DOS error codes. FileHandle covers open, read,
 * write, seek, move, exclusive and unique creation. TextReader reads through a buffer, yields
 * Ctrl-Z once past the end and seeks back to earlier offsets, counting the system seeks it needs.
 * TextWriter buffers output, ends lines with CRLF, appends, and can adopt an already-open
 * FileHandle. Each test works in its own ScratchDir, and Next wraps ReadChar so that a failed read
 * also fails the test.
 */
#include "services/text_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include "platform/dos_error.h"
#include "platform/file_handle.h"
#include "services/program_exit.h"
#include "tests/support/test_support.h"

namespace {

// The next byte of a reader that must not fail.
char Next(TextReader& reader) {
    // c starts at 0 so that a failed read still returns a defined byte.
    char c = 0;
    EXPECT_EQ(reader.ReadChar(c), 0);
    return c;
}

// A missing file and a missing parent directory give different codes, and opening a directory for
// reading is AccessDenied. After these failures the handle stays closed, and Read and Write on it
// return FileNotOpen.
TEST(FileHandle, OpenErrorsGiveDosCodes) {
    ScratchDir temp;
    FileHandle file;
    EXPECT_EQ(file.OpenForReading(temp.Path() + "missing.txt"), DosCode::FileNotFound);
    EXPECT_EQ(file.OpenForReading(temp.Path() + "nodir/missing.txt"), DosCode::PathNotFound);
    EXPECT_EQ(file.OpenForReading(temp.Path()), DosCode::AccessDenied);
    EXPECT_EQ(file.CreateTruncate(temp.Path() + "nodir/new.txt"), DosCode::PathNotFound);
    EXPECT_FALSE(file.IsOpen());
    std::size_t got = 0;
    char byte;
    EXPECT_EQ(file.Read(&byte, 1, got), DosCode::FileNotOpen);
    EXPECT_EQ(file.Write("x", 1), DosCode::FileNotOpen);
}

TEST(FileHandle, OnlyARegularFileOpensForReading) {
    // A FIFO without a writer, or a device, would block or never end.
    ScratchDir temp;
    const std::string fifo = temp.Path() + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = temp.Path() + "zero";
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const std::string regular = temp.Path() + "link";
    WriteFile(temp.Path() + "file", "x");
    ASSERT_EQ(::symlink((temp.Path() + "file").c_str(), regular.c_str()), 0);
    // The symlink to /dev/zero is refused just like the FIFO, so the type check applies to the
    // link's target; the symlink to a regular file opens. Read-only and read-write opens refuse
    // alike.
    FileHandle file;
    for (const std::string& path : {fifo, zero}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(file.OpenForReading(path), DosCode::AccessDenied);
        EXPECT_EQ(file.OpenForReadWrite(path), DosCode::AccessDenied);
        EXPECT_FALSE(file.IsOpen());
    }
    ASSERT_EQ(file.OpenForReading(regular), 0);
    // Reads block again once the file is open.
    EXPECT_EQ(::fcntl(file.Descriptor(), F_GETFL) & O_NONBLOCK, 0);
}

// Mode 0 removes every permission. Root bypasses the check, hence the skip.
TEST(FileHandle, UnreadableFileIsAccessDenied) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    ScratchDir temp;
    const std::string path = temp.Write("secret.txt", "x");
    ::chmod(path.c_str(), 0);
    FileHandle file;
    EXPECT_EQ(file.OpenForReading(path), DosCode::AccessDenied);
}

TEST(FileHandle, WritesReadsSeeksAndMoves) {
    ScratchDir temp;
    const std::string path = temp.Path() + "data.bin";
    FileHandle file;
    ASSERT_EQ(file.CreateTruncate(path), 0);
    ASSERT_EQ(file.Write("hello world", 11), 0);
    std::int64_t size = 0;
    ASSERT_EQ(file.Size(size), 0);
    EXPECT_EQ(size, 11);

    // Moving hands the descriptor over, leaving the source closed. A second Close on the new owner
    // reports FileNotOpen instead of closing twice.
    FileHandle moved(std::move(file));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_EQ(moved.Close(), 0);
    EXPECT_EQ(moved.Close(), DosCode::FileNotOpen);

    FileHandle reader;
    ASSERT_EQ(reader.OpenForReading(path), 0);
    std::int64_t position = -1;
    // Trace: from offset 6, a 16-byte read returns the 5 remaining bytes "world" and leaves the
    // position at 11. A further read returns 0 bytes and success, not an error.
    ASSERT_EQ(reader.Seek(6, position), 0);
    EXPECT_EQ(position, 6);
    char buffer[16] = {};
    std::size_t got = 0;
    ASSERT_EQ(reader.Read(buffer, sizeof buffer, got), 0);
    EXPECT_EQ(std::string(buffer, got), "world");
    ASSERT_EQ(reader.Position(position), 0);
    EXPECT_EQ(position, 11);
    ASSERT_EQ(reader.Read(buffer, sizeof buffer, got), 0);
    EXPECT_EQ(got, 0u);

    FileHandle appender;
    // Append mode writes after the existing 11 bytes, giving 12.
    ASSERT_EQ(appender.OpenForAppend(path), 0);
    ASSERT_EQ(appender.Write("!", 1), 0);
    ASSERT_EQ(appender.Close(), 0);
    EXPECT_EQ(ReadFile(path), "hello world!");
}

TEST(FileHandle, ExclusiveCreationNeverReusesOrFollows) {
    ScratchDir temp;
    const std::string existing = temp.Write("vexo_abc.def", "old");
    FileHandle file;
    // An existing name gives FileExists and its content stays "old". A symlink at the name, even a
    // dangling one, makes creation fail and its target is never created.
    EXPECT_EQ(file.CreateExclusive(existing), DosCode::FileExists);
    EXPECT_EQ(ReadFile(existing), "old");

    // A planted symlink is not followed: its target is not created.
    const std::string link = temp.Path() + "vexo_lnk.xyz";
    ASSERT_EQ(::symlink((temp.Path() + "target").c_str(), link.c_str()), 0);
    EXPECT_NE(file.CreateExclusive(link), 0);
    EXPECT_NE(::access((temp.Path() + "target").c_str(), F_OK), 0);

    ASSERT_EQ(file.CreateExclusive(temp.Path() + "vexo_new.abc"), 0);
    EXPECT_TRUE(file.IsOpen());
}

TEST(FileHandle, UniqueFilesArePrivateAndDistinct) {
    ScratchDir temp;
    FileHandle first, second;
    std::string firstPath, secondPath;
    // Each name must be the prefix, six generated characters and the suffix, the same length as
    // the XXXXXX template. Each file must be mode 0600, and the two calls must give different
    // names. A missing directory gives PathNotFound.
    ASSERT_EQ(first.CreateUnique(temp.Path(), "ziptmp1-", ".tmp", firstPath), 0);
    ASSERT_EQ(second.CreateUnique(temp.Path(), "ziptmp1-", ".tmp", secondPath), 0);
    EXPECT_NE(firstPath, secondPath);
    for (const std::string& path : {firstPath, secondPath}) {
        const std::string name = path.substr(temp.Path().size());
        EXPECT_EQ(name.size(), std::string("ziptmp1-XXXXXX.tmp").size()) << name;
        EXPECT_EQ(name.rfind("ziptmp1-", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name;
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    std::string unused;
    EXPECT_EQ(first.CreateUnique(temp.Path() + "nodir/", "x", "", unused), DosCode::PathNotFound);
}

TEST(TextReader, ReadsBytesThenCtrlZAtTheEnd) {
    ScratchDir temp;
    TextReader reader;
    // A failed Open leaves the reader with LinePosition -1 and SeekLine failing. Past the last
    // byte, ReadChar keeps returning Ctrl-Z without error, and the position stays at the file
    // size, 2.
    EXPECT_EQ(reader.Open(temp.Path() + "missing"), DosCode::FileNotFound);
    EXPECT_EQ(reader.LinePosition(), -1);
    EXPECT_FALSE(reader.SeekLine(0));

    ASSERT_EQ(reader.Open(temp.Write("ab.txt", "ab")), 0);
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(Next(reader), 'a');
    EXPECT_EQ(reader.LinePosition(), 1);
    EXPECT_EQ(Next(reader), 'b');
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(Next(reader), '\x1A');
    EXPECT_EQ(Next(reader), '\x1A');
    EXPECT_EQ(reader.LinePosition(), 2);

    // A Ctrl-Z in the file counts as the end for AtEnd but is still a byte.
    ASSERT_EQ(reader.Open(temp.Write("z.txt", "\x1Ax")), 0);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(Next(reader), '\x1A');
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(Next(reader), 'x');
}

// The whole 3000-byte file is expected to sit in the buffer after the reads, so seeks anywhere
// inside it, back to 0 included, must leave SeekCalls unchanged.
TEST(TextReader, SeeksInsideTheBufferWithoutSystemCalls) {
    ScratchDir temp;
    std::string content;
    for (int i = 0; i < 3000; ++i)
        content += static_cast<char>('a' + i % 26);
    TextReader reader;
    ASSERT_EQ(reader.Open(temp.Write("big.txt", content)), 0);
    for (int i = 0; i < 100; ++i)
        Next(reader);
    const std::size_t seeks = reader.SeekCalls();
    ASSERT_TRUE(reader.SeekLine(10));
    EXPECT_EQ(Next(reader), content[10]);
    ASSERT_TRUE(reader.SeekLine(2999));
    EXPECT_EQ(Next(reader), content[2999]);
    ASSERT_TRUE(reader.SeekLine(0));
    EXPECT_EQ(Next(reader), content[0]);
    EXPECT_EQ(reader.SeekCalls(), seeks);
}

// After 10000 bytes the buffer no longer covers offset 5, so SeekLine(5) costs exactly one system
// seek and reading resumes correctly from there. Seeking to the last byte yields it and then
// Ctrl-Z, and a negative position is refused.
TEST(TextReader, SeeksOutsideTheBufferThroughTheSystem) {
    ScratchDir temp;
    std::string content;
    for (int i = 0; i < 20000; ++i)
        content += static_cast<char>('a' + (i * 7) % 26);
    TextReader reader;
    ASSERT_EQ(reader.Open(temp.Write("big.txt", content)), 0);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(Next(reader), content[static_cast<std::size_t>(i)]);
    EXPECT_EQ(reader.LinePosition(), 10000);
    const std::size_t seeks = reader.SeekCalls();
    ASSERT_TRUE(reader.SeekLine(5));
    EXPECT_EQ(reader.SeekCalls(), seeks + 1);
    EXPECT_EQ(reader.LinePosition(), 5);
    for (int i = 5; i < 9000; ++i)
        ASSERT_EQ(Next(reader), content[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(reader.SeekLine(19999));
    EXPECT_EQ(Next(reader), content[19999]);
    EXPECT_EQ(Next(reader), '\x1A');
    EXPECT_FALSE(reader.SeekLine(-1));
}

TEST(TextReader, ReadErrorsAreReturned) {
    TextReader closed;
    char c = 0;
    // A reader that was never opened reports FileNotOpen.
    EXPECT_EQ(closed.ReadChar(c), DosCode::FileNotOpen);

    // Offset 0 of a process's own memory is never mapped: reading it fails with EIO.
    TextReader reader;
    if (reader.Open("/proc/self/mem") != 0)
        GTEST_SKIP() << "no /proc/self/mem";
    // The read that meets the error returns it, also after AtEnd saw it first.
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadChar(c), DosCode::ReadError);
}

// "first" plus CRLF plus 10000 bytes must reach the file whole, and a Write after Close returns
// FileNotOpen. Create truncates, so creating the same path again and closing it leaves it empty.
// Attach gives the writer the handle from CreateUnique, and output then goes to that file.
TEST(TextWriter, BuffersWritesLineEndsAndAppends) {
    ScratchDir temp;
    const std::string path = temp.Path() + "out.txt";
    {
        TextWriter writer;
        ASSERT_EQ(writer.Create(path), 0);
        EXPECT_EQ(writer.Write("first"), 0);
        EXPECT_EQ(writer.WriteLineEnd(), 0);
        EXPECT_EQ(writer.Write(std::string(10000, 'x')), 0);
        EXPECT_EQ(writer.Close(), 0);
        EXPECT_EQ(writer.Write("late"), DosCode::FileNotOpen);
    }
    EXPECT_EQ(ReadFile(path), "first\r\n" + std::string(10000, 'x'));
    {
        TextWriter writer;
        ASSERT_EQ(writer.Append(path), 0);
        ASSERT_EQ(writer.Write("!"), 0);
        // The destructor flushes what is pending.
    }
    EXPECT_EQ(ReadFile(path), "first\r\n" + std::string(10000, 'x') + "!");

    TextWriter writer;
    ASSERT_EQ(writer.Create(path), 0);
    EXPECT_EQ(writer.Close(), 0);
    EXPECT_EQ(ReadFile(path), "");

    FileHandle unique;
    std::string uniquePath;
    ASSERT_EQ(unique.CreateUnique(temp.Path(), "TALMER-", ".tmp", uniquePath), 0);
    writer.Attach(std::move(unique));
    ASSERT_EQ(writer.Write("a.txt"), 0);
    ASSERT_EQ(writer.WriteLineEnd(), 0);
    EXPECT_EQ(writer.Close(), 0);
    EXPECT_EQ(ReadFile(uniquePath), "a.txt\r\n");
}

// /dev/full opens, but every write to it fails. The 3-byte write is only buffered, so the failure
// shows up at Close. The 5000-byte write must be flushed at once and reports WriteError itself.
TEST(TextWriter, FullDiskIsWriteError) {
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    TextWriter writer;
    ASSERT_EQ(writer.Append("/dev/full"), 0);
    EXPECT_EQ(writer.Write("abc"), 0);  // still buffered
    EXPECT_EQ(writer.Close(), DosCode::WriteError);
    ASSERT_EQ(writer.Append("/dev/full"), 0);
    EXPECT_EQ(writer.Write(std::string(5000, 'y')), DosCode::WriteError);
}

}  // namespace
