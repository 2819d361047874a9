/*
 * Tests reading, searching, changing and writing description files. A line holds a file name,
 * quoted if needed, then a blank and a description, then fields that each start with FieldMark and
 * a one-letter code. OpenDescriptionFile fills a DescriptionFile whose Reader feeds
 * ReadDescriptionLine until AtEnd. LinePosition, taken before a read, lets SeekLine return to that
 * line later. FindField, GetField and SetField work on one line in memory, and lines written with
 * WriteDescriptionLine must read back unchanged. DescriptionFilePath chooses among the spellings
 * of the file name in a directory.
 */
#include "services/description_file.h"

#include <gtest/gtest.h>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/dos_error.h"
#include "services/program_exit.h"
#include "services/text_chars.h"
#include "tests/support/test_support.h"

namespace {

// A one-byte string holding FieldMark, so test lines can be built with +.
const std::string Mark(1, FieldMark);

// Joins times copies of text. A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// If the open fails, this is reported as a test failure through EXPECT_TRUE rather than ending the
// test.
std::vector<std::string> ReadAllLines(const std::string& path) {
    DescriptionFile file;
    EXPECT_TRUE(OpenDescriptionFile(path, file));
    std::vector<std::string> lines;
    while (!file.Reader.AtEnd()) {
        DescriptionLine line;
        ReadDescriptionLine(file.Reader, line);
        lines.push_back(line);
    }
    CloseDescriptionFile(file);
    return lines;
}

// One case: a label, the raw file bytes and the lines expected back.
struct LineEndCase {
    const char* Label;
    std::string Bytes;
    std::vector<std::string> Lines;
};

TEST(DescriptionFile, LineEnds) {
    // CR, LF and the pairs CR LF and LF CR each end a line, and two equal bytes also form one end,
    // so three CRs give one empty line. Ctrl-Z ends the file at the start of a line, but it only
    // ends the line inside one. After a lone CR it is taken as the second byte of the line end. A
    // zero byte ends the line's text, and what follows up to the line end is dropped.
    const LineEndCase cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF CR", "a\n\rb\n\r", {"a", "b"}},
        {"lone LF", "a\nb\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"no end on the last line", "a\r\nb", {"a", "b"}},
        {"empty file", "", {}},
        {"blank line", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"CR CR is one line end", "a\r\rb", {"a", "b"}},
        {"LF LF is one line end", "a\n\nb", {"a", "b"}},
        {"three line ends give one empty line", "a\r\r\rb", {"a", "", "b"}},
        {"Ctrl-Z after CR LF ends the file",
         "a\r\n\x1A"
         "b\r\n",
         {"a"}},
        {"Ctrl-Z as second of a pair",
         "a\r\x1A"
         "b",
         {"a", "b"}},
        {"Ctrl-Z ends a line",
         "a\x1A"
         "b",
         {"a", "b"}},
        {"Ctrl-Z at the start",
         "\x1A"
         "a",
         {}},
        {"only a line end", "\r\n", {""}},
        {"zero byte ends the text", std::string("a\0junk\r\nb", 9), {"a", "b"}},
        {"fields and UTF-8 pass unchanged", "\xC3\xA4.txt \x8E" + Mark + "Ax\r\n", {"\xC3\xA4.txt \x8E" + Mark + "Ax"}},
    };
    // Every case rewrites the same file in one scratch directory.
    ScratchDir temp;
    for (const LineEndCase& c : cases) {
        const std::string path = temp.Write("DESCRIPT.ION", c.Bytes);
        EXPECT_EQ(ReadAllLines(path), c.Lines) << c.Label;
    }
}

TEST(DescriptionFile, OverlongLinesAreCutAndTheNextLineIsIntact) {
    ScratchDir temp;
    const std::string longLine = "big.dat " + std::string(5000 - 8, 'x');
    const std::string path = temp.Write("DESCRIPT.ION", longLine + "\r\nnext.txt Next\r\n");
    // The 5000-byte line keeps its first 4095 bytes. The remainder up to its line end is skipped,
    // so the next line comes back whole.
    const std::vector<std::string> lines = ReadAllLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], longLine.substr(0, 4095));
    EXPECT_EQ(lines[1], "next.txt Next");

    // A cut that would fall inside a UTF-8 character steps back before it.
    const std::string umlauts = "u.txt " + Repeat("\xC3\xA4", 2100);
    const std::vector<std::string> utf8Lines = ReadAllLines(temp.Write("DESCRIPT.ION", umlauts + "\r\nz"));
    ASSERT_EQ(utf8Lines.size(), 2u);
    // After the six-byte prefix, the two-byte characters start at even offsets. A cut at 4095
    // would keep only the first byte of the character at 4094, so the line ends at 4094.
    EXPECT_EQ(utf8Lines[0], umlauts.substr(0, 4094));
    EXPECT_EQ(utf8Lines[1], "z");
}

// A missing file gives false and leaves Opened false. Closing a file that never opened is allowed,
// and a missing directory gives PathNotFound for both reading and writing.
TEST(DescriptionFile, OpenAndCloseReportOpened) {
    ScratchDir temp;
    DescriptionFile file;
    EXPECT_FALSE(OpenDescriptionFile(temp.Path() + "DESCRIPT.ION", file));
    EXPECT_FALSE(file.Opened);
    CloseDescriptionFile(file);

    TextReader reader;
    EXPECT_EQ(OpenTextForReading(reader, temp.Path() + "none/DESCRIPT.ION"), DosCode::PathNotFound);
    TextWriter writer;
    EXPECT_EQ(CreateTextForWriting(writer, temp.Path() + "none/DESCRIPT.ION"), DosCode::PathNotFound);
}

// A FIFO and a symlink to a device are both refused, though both exist under the name.
TEST(DescriptionFile, OnlyARegularFileIsADescriptionFile) {
    ScratchDir temp;
    ASSERT_EQ(::mkfifo((temp.Path() + "DESCRIPT.ION").c_str(), 0600), 0);
    DescriptionFile file;
    EXPECT_FALSE(OpenDescriptionFile(temp.Path() + "DESCRIPT.ION", file));
    ASSERT_EQ(::symlink("/dev/zero", (temp.Path() + "descript.ion").c_str()), 0);
    EXPECT_FALSE(OpenDescriptionFile(temp.Path() + "descript.ion", file));
}

// A failed read inside ReadDescriptionLine ends the program by throwing ProgramExit with
// DosCode::ReadError. The initial -1 shows that nothing was thrown.
TEST(DescriptionFile, ReadErrorEndsTheProgram) {
    DescriptionFile file;
    if (!OpenDescriptionFile("/proc/self/mem", file))
        GTEST_SKIP() << "no /proc/self/mem";
    DescriptionLine line;
    int code = -1;
    try {
        ReadDescriptionLine(file.Reader, line);
    } catch (const ProgramExit& exit) {
        code = exit.Code;
    }
    EXPECT_EQ(code, DosCode::ReadError);
}

TEST(DescriptionFile, SeekLineReturnsToRememberedLines) {
    ScratchDir temp;
    std::string content;
    for (int i = 0; i < 400; ++i) {
        content += "file" + std::to_string(i) + ".txt Description number " + std::to_string(i) + "\r\n";
    }
    // The file is larger than three 4096-byte blocks, so by the end the first lines have been read
    // long before.
    ASSERT_GT(content.size(), 3u * 4096u);
    const std::string path = temp.Write("DESCRIPT.ION", content);

    DescriptionFile file;
    ASSERT_TRUE(OpenDescriptionFile(path, file));
    std::vector<std::int64_t> positions;
    std::vector<std::string> lines;
    while (!file.Reader.AtEnd()) {
        // Taken before each read, the position marks the start of the line about to be read.
        positions.push_back(file.Reader.LinePosition());
        DescriptionLine line;
        ReadDescriptionLine(file.Reader, line);
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 400u);
    EXPECT_EQ(lines[123], "file123.txt Description number 123");

    // The last lines are still in the buffer: no system seek.
    const std::size_t seeks = file.Reader.SeekCalls();
    DescriptionLine again;
    ASSERT_TRUE(file.Reader.SeekLine(positions[398]));
    ReadDescriptionLine(file.Reader, again);
    EXPECT_EQ(again, lines[398]);
    ASSERT_TRUE(file.Reader.SeekLine(positions[397]));
    ReadDescriptionLine(file.Reader, again);
    EXPECT_EQ(again, lines[397]);
    // SeekCalls counts system seeks. Going back to lines that are still buffered adds none.
    EXPECT_EQ(file.Reader.SeekCalls(), seeks);

    // The first line left the buffer long ago.
    ASSERT_TRUE(file.Reader.SeekLine(positions[0]));
    // Exactly one system seek, after which reading goes on line by line from there.
    EXPECT_EQ(file.Reader.SeekCalls(), seeks + 1);
    ReadDescriptionLine(file.Reader, again);
    EXPECT_EQ(again, lines[0]);
    ReadDescriptionLine(file.Reader, again);
    EXPECT_EQ(again, lines[1]);
    CloseDescriptionFile(file);

    // Reopened from the start, lines are fetched in any order.
    ASSERT_TRUE(OpenDescriptionFile(path, file));
    // Positions taken during an earlier opening still find the same lines, in any order.
    for (std::size_t i : {250u, 3u, 399u, 4u, 120u}) {
        ASSERT_TRUE(file.Reader.SeekLine(positions[i]));
        ReadDescriptionLine(file.Reader, again);
        EXPECT_EQ(again, lines[i]) << i;
    }
    CloseDescriptionFile(file);
}

struct FieldCase {
    const char* Label;
    std::string Line;
    char Code;
    bool Found;
    std::string Text;
};

// A name ends at the first blank or FieldMark and is at most 255 bytes long. A leading blank or
// mark, an unclosed quote or empty quotes mean there is no name. A description exists only if a
// blank follows the name before any mark. When a field is missing, GetField returns an empty
// string.
TEST(DescriptionFile, FindAndGetFields) {
    const std::string name255(255, 'n');
    const FieldCase cases[] = {
        {"name", "readme.txt Read me first", NameField, true, "readme.txt"},
        {"description", "readme.txt Read me first", DescriptionField, true, "Read me first"},
        {"name alone", "readme.txt", NameField, true, "readme.txt"},
        {"no description", "readme.txt", DescriptionField, false, ""},
        {"empty description is found", "readme.txt ", DescriptionField, true, ""},
        {"name of 13 characters", "abcdefghijklm x", NameField, true, "abcdefghijklm"},
        {"name of 255 bytes", name255 + " x", NameField, true, name255},
        {"name of 256 bytes", name255 + "n x", NameField, false, ""},
        {"empty line", "", NameField, false, ""},
        {"leading blank", " desc", NameField, false, ""},
        {"leading mark", Mark + "Ax", NameField, false, ""},
        {"description before field", "prog.exe The program" + Mark + "Aalt text", DescriptionField, true,
         "The program"},
        {"field A", "prog.exe The program" + Mark + "Aalt text", 'A', true, "alt text"},
        {"field absent", "prog.exe The program" + Mark + "Aalt text", 'B', false, ""},
        {"field before next field", "p.e d" + Mark + "Aone" + Mark + "Btwo", 'A', true, "one"},
        {"second field", "p.e d" + Mark + "Aone" + Mark + "Btwo", 'B', true, "two"},
        {"empty field is found", "p.e d" + Mark + "A", 'A', true, ""},
        {"name ends at mark", "x.y" + Mark + "A b c", NameField, true, "x.y"},
        {"mark before first blank", "x.y" + Mark + "A b c", DescriptionField, false, ""},
        {"field with blanks", "x.y" + Mark + "A b c", 'A', true, " b c"},
        {"quoted name", "\"my file.txt\" Holiday photos", NameField, true, "my file.txt"},
        {"quoted description", "\"my file.txt\" Holiday photos", DescriptionField, true, "Holiday photos"},
        {"quoted alone", "\"my file.txt\"", NameField, true, "my file.txt"},
        {"quoted without description", "\"my file.txt\"", DescriptionField, false, ""},
        {"quoted empty description", "\"my file.txt\" ", DescriptionField, true, ""},
        {"quoted with field", "\"a b\" x" + Mark + "Ay", DescriptionField, true, "x"},
        {"quoted field", "\"a b\" x" + Mark + "Ay", 'A', true, "y"},
        {"quoted without blank", "\"plain.txt\" desc", NameField, true, "plain.txt"},
        {"unclosed quote", "\"my file.txt desc", NameField, false, ""},
        {"empty quotes", "\"\" desc", NameField, false, ""},
        {"quoted 256 bytes", "\"" + name255 + "n\" d", NameField, false, ""},
    };
    for (const FieldCase& c : cases) {
        std::size_t start = 99, length = 99;
        EXPECT_EQ(FindField(c.Line, c.Code, start, length), c.Found) << c.Label;
        if (c.Found) {
            EXPECT_EQ(c.Line.substr(start, length), c.Text) << c.Label;
        }
        EXPECT_EQ(GetField(c.Line, c.Code), c.Text) << c.Label;
    }
}

// A quoted name that holds quotes: each case is read without and with the
// directory's names known.
TEST(DescriptionFile, QuotesInsideAQuotedName) {
    // Without this check, a quoted name closes at the first quote followed by a blank or the line
    // end. With it, the quote that closes is the one after which the name is a known directory
    // entry.
    const KnownName inDirectory = [](const std::string& name) {
        return name == "my \"best\" file.txt" || name == "say \"hi\".txt" || name == "say";
    };
    const struct {
        std::string Line;
        std::string NameUnknown, NameKnown, DescriptionKnown;
    } cases[] = {
        {"\"my \"best\" file.txt\" Photos", "my \"best", "my \"best\" file.txt", "Photos"},
        {"\"say \"hi\".txt\" Greeting", "say \"hi\".txt", "say \"hi\".txt", "Greeting"},
        {"say Plain", "say", "say", "Plain"},
        {"\"a\"b\" c", "a\"b", "a\"b", "c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetField(c.Line, NameField), c.NameUnknown) << c.Line;
        EXPECT_EQ(GetField(c.Line, NameField, inDirectory), c.NameKnown) << c.Line;
        EXPECT_EQ(GetField(c.Line, DescriptionField, inDirectory), c.DescriptionKnown) << c.Line;
    }
    // The writer quotes such names, and the line reads back whole.
    DescriptionLine line = NameForLine("my \"best\" file.txt") + " Old";
    SetField(line, DescriptionField, "New", inDirectory);
    EXPECT_EQ(line, "\"my \"best\" file.txt\" New");
}

// The field is cut to 255 characters, not bytes, so 255 two-byte characters keep 510 bytes.
TEST(DescriptionFile, GetFieldCutsTo255Characters) {
    const std::string ascii = "a.b " + std::string(300, 'd');
    EXPECT_EQ(GetField(ascii, DescriptionField), std::string(255, 'd'));
    EXPECT_TRUE(IsLongLine(ascii));
    const std::string utf8 = "a.b " + Repeat("\xC3\xA4", 300);
    EXPECT_EQ(GetField(utf8, DescriptionField), Repeat("\xC3\xA4", 255));
}

// Characters are counted, not bytes: 63 characters is short and 64 is long, whatever their width.
// Any FieldMark makes a line long.
TEST(DescriptionFile, IsLongLineCountsCharacters) {
    EXPECT_FALSE(IsLongLine("a.b " + std::string(59, 'd')));
    EXPECT_TRUE(IsLongLine("a.b " + std::string(60, 'd')));
    EXPECT_FALSE(IsLongLine("a.b " + Repeat("\xC3\xA4", 59)));
    EXPECT_TRUE(IsLongLine("a.b " + Repeat("\xC3\xA4", 60)));
    EXPECT_TRUE(IsLongLine("a.b short" + Mark + "Ax"));
    EXPECT_TRUE(IsLongLine(Mark));
    EXPECT_FALSE(IsLongLine("a.b"));
    EXPECT_FALSE(IsLongLine(""));
}

struct SetCase {
    const char* Label;
    std::string Line;
    char Code;
    std::string Text;
    std::string Result;
};

// Replacing a field keeps the other fields. A missing description goes after a blank and before
// any field, and a new field is appended with its mark and code. A name with a blank gets quotes,
// and the quotes go away when the new name needs none.
TEST(DescriptionFile, SetFieldReplacesOrAdds) {
    const SetCase cases[] = {
        {"replace description", "a.b old text" + Mark + "Axx", DescriptionField, "new", "a.b new" + Mark + "Axx"},
        {"add description", "a.b", DescriptionField, "new", "a.b new"},
        {"description on empty line", "", DescriptionField, "new", " new"},
        {"empty description replaced", "a.b ", DescriptionField, "new", "a.b new"},
        {"add description before field", "a.b" + Mark + "Axx", DescriptionField, "new", "a.b new" + Mark + "Axx"},
        {"add field", "a.b text", 'A', "alt", "a.b text" + Mark + "Aalt"},
        {"replace field", "a.b x" + Mark + "Aold" + Mark + "Bkeep", 'A', "new",
         "a.b x" + Mark + "Anew" + Mark + "Bkeep"},
        {"replace name", "old.txt desc", NameField, "new.txt", "new.txt desc"},
        {"name on empty line", "", NameField, "new.txt", "new.txt"},
        {"name with blank gets quotes", "old.txt desc", NameField, "my file.txt", "\"my file.txt\" desc"},
        {"quotes go with the blank", "\"my file.txt\" desc", NameField, "plain.txt", "plain.txt desc"},
        {"description after quoted name", "\"a b\"", DescriptionField, "new", "\"a b\" new"},
        {"replace description after quoted name", "\"a b\" old x", DescriptionField, "new", "\"a b\" new"},
    };
    for (const SetCase& c : cases) {
        DescriptionLine line = c.Line;
        SetField(line, c.Code, c.Text);
        EXPECT_EQ(line, c.Result) << c.Label;
    }
}

// Putting a 200-byte description in front of a long field pushes the line past MaxLineLength, so
// bytes are cut from the end.
TEST(DescriptionFile, LinesNeverPassMaxLineLength) {
    // A new description in front of a field: the line is cut at its end.
    DescriptionLine line = "a.b" + Mark + "A" + std::string(4000, 'x');
    SetField(line, DescriptionField, std::string(200, 'y'));
    ASSERT_EQ(line.size(), MaxLineLength);
    EXPECT_EQ(line.substr(0, 204), "a.b " + std::string(200, 'y'));

    // Half a character is not kept.
    line = "a.b " + std::string(4090, 'd');
    SetField(line, 'A', "\xC3\xA4");
    EXPECT_EQ(line, "a.b " + std::string(4090, 'd') + Mark + "A");

    // The new field's mark and code follow the 4004 bytes already there. Its text is cut so the
    // line fills MaxLineLength exactly.
    line = "a.b " + std::string(4000, 'd');
    SetField(line, 'A', std::string(200, 'q'));
    EXPECT_EQ(line.size(), MaxLineLength);
    EXPECT_EQ(line.substr(4004, 2), Mark + "A");
}

// In memory, a zero byte is ordinary data inside a field and ends nothing, unlike when the file is
// read.
TEST(DescriptionFile, ZeroBytesAreOrdinaryBytesOfALine) {
    const DescriptionLine line = std::string("a.b de\0sc", 9) + Mark + "A" + std::string("z\0", 2);
    EXPECT_EQ(GetField(line, DescriptionField), std::string("de\0sc", 5));
    EXPECT_EQ(GetField(line, 'A'), std::string("z\0", 2));
    DescriptionLine changed = line;
    SetField(changed, 'A', "new");
    EXPECT_EQ(changed, std::string("a.b de\0sc", 9) + Mark + "Anew");
    SetField(changed, DescriptionField, "d");
    EXPECT_EQ(changed, "a.b d" + Mark + "Anew");
    SetField(changed, 'B', std::string("\0", 1));
    EXPECT_EQ(changed, "a.b d" + Mark + "Anew" + Mark + "B" + std::string("\0", 1));

    EXPECT_EQ(NameForLine("readme.txt"), "readme.txt");
    EXPECT_EQ(NameForLine("my file.txt"), "\"my file.txt\"");
}

// The lines cover a quoted name with 300 two-byte characters, a 1000-byte description followed by
// a field, and an empty line. After Close, writing reports false.
TEST(DescriptionFile, WrittenLinesReadBackWhole) {
    ScratchDir temp;
    const std::vector<std::string> lines = {
        "readme.txt Read me first",
        "\"my file.txt\" Holiday " + Repeat("\xC3\xA4", 300),
        "long.txt " + std::string(1000, 'l') + Mark + "Aalt",
        "",
    };
    TextWriter writer;
    ASSERT_EQ(CreateTextForWriting(writer, temp.Path() + "DESCRIPT.ION"), 0);
    for (const std::string& line : lines) {
        EXPECT_TRUE(WriteDescriptionLine(writer, line));
        EXPECT_EQ(writer.WriteLineEnd(), 0);
    }
    ASSERT_EQ(writer.Close(), 0);
    EXPECT_EQ(ReadAllLines(temp.Path() + "DESCRIPT.ION"), lines);
    EXPECT_FALSE(WriteDescriptionLine(writer, "closed.txt"));
}

// /dev/full can be opened for appending but rejects every write, so the line is reported as not
// written.
TEST(DescriptionFile, WriteStopsAtTheFirstFailingChunk) {
    TextWriter writer;
    if (writer.Append("/dev/full") != 0)
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(WriteDescriptionLine(writer, std::string(MaxLineLength, 'w')));
}

// With no file present, the upper-case name is returned, even in a missing directory. Among
// existing spellings, upper case wins over lower case, and lower case over mixed case.
TEST(DescriptionFile, DescriptionFilePathFindsAnyCase) {
    ScratchDir temp;
    EXPECT_EQ(DescriptionFilePath(temp.Path()), temp.Path() + "DESCRIPT.ION");
    EXPECT_EQ(DescriptionFilePath(temp.Path() + "missing/"), temp.Path() + "missing/DESCRIPT.ION");

    temp.Write("Descript.Ion", "a.b c\r\n");
    EXPECT_EQ(DescriptionFilePath(temp.Path()), temp.Path() + "Descript.Ion");
    temp.Write("descript.ion", "a.b c\r\n");
    EXPECT_EQ(DescriptionFilePath(temp.Path()), temp.Path() + "descript.ion");
    temp.Write("DESCRIPT.ION", "a.b c\r\n");
    EXPECT_EQ(DescriptionFilePath(temp.Path()), temp.Path() + "DESCRIPT.ION");
}

// The directory and the dangling symlink are passed over, so the upper-case default is returned.
TEST(DescriptionFile, DescriptionFilePathTakesRegularFilesOnly) {
    ScratchDir temp;
    std::filesystem::create_directory(temp.Path() + "Descript.ION");
    temp.Write("target.txt", "a.b c\r\n");
    std::filesystem::create_symlink("missing.txt", temp.Path() + "descript.ion");
    EXPECT_EQ(DescriptionFilePath(temp.Path()), temp.Path() + "DESCRIPT.ION");
    // A symlink to a regular file counts; the directory still does not.
    std::filesystem::remove(temp.Path() + "descript.ion");
    std::filesystem::create_symlink("target.txt", temp.Path() + "descript.ion");
    EXPECT_EQ(DescriptionFilePath(temp.Path()), temp.Path() + "descript.ion");
}

}  // namespace
