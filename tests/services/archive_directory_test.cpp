#include <gtest/gtest.h>

#include <unistd.h>
#include "services/archive_directory.h"
#include "tests/support/zip_records.h"

namespace {

// 15 August 1991, 14:30:00 and 09:05:00 as DOS stamps.
constexpr std::uint32_t Afternoon = (5903u << 16) | (14u << 11) | (30u << 5);
constexpr std::uint32_t Morning = (5903u << 16) | (9u << 11) | (5u << 5);

std::vector<CentralEntry> ReadAll(const std::string& path,
                                  const ArchiveReaderOptions& options,
                                  const PictureSeparators& separators = {}) {
    StringTextDevice device;
    CentralDirectory directory;
    const std::uint16_t count = FindCentralDirectory(directory, path, options);
    std::vector<CentralEntry> entries;
    for (std::uint16_t k = 0; k < count; ++k)
        entries.push_back(ReadCentralEntry(directory, options, separators, device));
    return entries;
}

int BuilderCode(const std::string& path) {
    return ExitCodeOf([&] { ReadAll(path, BuilderReaderOptions()); });
}

int ExtractorCode(const std::string& path) {
    return ExitCodeOf([&] { ReadAll(path, ExtractorReaderOptions("mm/dd/yy", "hh:mm")); });
}

// An archive of the given central entries (no member data needed) and comment.
std::string Archive(const std::vector<std::string>& headers,
                    const std::string& comment = {},
                    const std::string& leading = "local data") {
    std::string directory;
    for (const std::string& header : headers)
        directory += header;
    return leading + directory +
           EndRecord(static_cast<unsigned>(headers.size()), static_cast<std::uint32_t>(directory.size()),
                     static_cast<std::uint32_t>(leading.size()), comment);
}

class ArchiveDirectoryTest : public ::testing::Test {
protected:
    ScratchDir Dir;
    std::string Zip = Dir / "arc.zip";
};

TEST_F(ArchiveDirectoryTest, BuilderListingLine) {
    WriteFile(Zip, Archive({CentralHeader("README.TXT", 1234, Afternoon, {}, "Notes")}));
    const std::vector<CentralEntry> entries = ReadAll(Zip, BuilderReaderOptions());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Line, "README.TXT       1234  08-15-91  14:30 Notes");
    EXPECT_EQ(entries[0].Name, "README.TXT");
    EXPECT_EQ(entries[0].Comment, "Notes");
    EXPECT_EQ(entries[0].Size, 1234u);
    EXPECT_EQ(entries[0].DosStamp, Afternoon);
}

TEST_F(ArchiveDirectoryTest, NamesArePaddedByDisplayColumns) {
    // Two ideographs and ".c": six columns in eight bytes, so six blanks.
    const std::string wide = "\xE6\x97\xA5\xE6\x9C\xAC.c";
    WriteFile(Zip, Archive({CentralHeader(wide, 7, Afternoon), CentralHeader("plain.c", 7, Afternoon)}));
    const std::vector<CentralEntry> entries = ReadAll(Zip, BuilderReaderOptions());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Line, wide + "      " + "        7  08-15-91  14:30 ");
    EXPECT_EQ(entries[1].Line, "plain.c     " + std::string("        7  08-15-91  14:30 "));
}

TEST_F(ArchiveDirectoryTest, BuilderDateIgnoresTheCountryButTimeTakesItsSeparator) {
    PictureSeparators separators;
    separators.DateSeparator = ".";
    separators.TimeSeparator = ".";
    WriteFile(Zip, Archive({CentralHeader("a", 7, Morning)}));
    EXPECT_EQ(ReadAll(Zip, BuilderReaderOptions(), separators)[0].Line, "a                   7  08-15-91  09.05 ");
}

TEST_F(ArchiveDirectoryTest, ExtractorUsesTheCountryPicturesAndBlanksTheMorningMark) {
    WriteFile(Zip, Archive({CentralHeader("README.TXT", 1234, Morning, {}, "Read me first"),
                            CentralHeader("b", 1, Afternoon)}));
    const std::vector<CentralEntry> entries = ReadAll(Zip, ExtractorReaderOptions("dd/mm/yy", "hh:mmt"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Line, "README.TXT       1234  15/08/91 09:05  Read me first");
    EXPECT_EQ(entries[1].Line, "b                   1  15/08/91 02:30p ");
    EXPECT_EQ(entries[1].DosStamp, Afternoon);
}

TEST_F(ArchiveDirectoryTest, ExtraFieldIsSkippedAndLongFieldsAreReadWhole) {
    const std::string longComment(300, 'c');
    const std::string longName = "docs/a very long member name.txt";
    WriteFile(Zip, Archive({CentralHeader("one", 1, Afternoon, std::string(40, 'x'), "after extra"),
                            CentralHeader(longName, 2, Afternoon, "ex", longComment),
                            CentralHeader("three", 3, Afternoon, {}, "last")}));
    const std::vector<CentralEntry> entries = ReadAll(Zip, BuilderReaderOptions());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Comment, "after extra");
    EXPECT_EQ(entries[0].Line.substr(39), "after extra");
    EXPECT_EQ(entries[1].Name, longName);
    EXPECT_EQ(entries[1].Comment, longComment);
    // The line keeps what fits; the name pushes the columns right and is not cut.
    EXPECT_EQ(entries[1].Line.size(), 255u);
    EXPECT_EQ(entries[1].Line.substr(0, longName.size() + 9), longName + "        2");
    EXPECT_EQ(entries[2].Line, "three               3  08-15-91  14:30 last");
}

TEST_F(ArchiveDirectoryTest, ADirectoryLargerThanOneReadIsReadWholeAndInOrder) {
    // Entries of uneven lengths, about 1 MiB in all: reads end inside
    // headers, names, extra fields and comments.
    std::vector<std::string> headers;
    for (int i = 0; i < 4000; ++i) {
        const std::string number = std::to_string(i);
        headers.push_back(CentralHeader("file" + number, static_cast<std::uint32_t>(i), Afternoon,
                                        std::string(static_cast<std::size_t>(i % 97), 'x'),
                                        std::string(static_cast<std::size_t>(i % 251), 'c') + number));
    }
    WriteFile(Zip, Archive(headers));
    const std::vector<CentralEntry> entries = ReadAll(Zip, BuilderReaderOptions());
    ASSERT_EQ(entries.size(), headers.size());
    for (int i = 0; i < 4000; i += 7) {
        const std::string number = std::to_string(i);
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].Name, "file" + number);
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].Comment,
                  std::string(static_cast<std::size_t>(i % 251), 'c') + number);
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].Size, static_cast<std::uint32_t>(i));
    }
}

TEST_F(ArchiveDirectoryTest, AnExtraFieldRunningPastTheEndFailsOnlyAtTheNextRead) {
    // The last entry's extra field promises more bytes than the file has:
    // without a comment to read, the entry still counts.
    const std::string last = CentralHeader("last", 1, Afternoon, "ex");
    std::string cut = last.substr(0, last.size() - 2);
    cut[30] = 40;  // the extra length's low byte
    const std::string first = CentralHeader("first", 1, Afternoon);
    WriteFile(Zip,
              "local data" + first + cut + EndRecord(2, static_cast<std::uint32_t>(first.size() + cut.size()), 10));
    const std::vector<CentralEntry> entries = ReadAll(Zip, BuilderReaderOptions());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].Name, "last");
}

TEST_F(ArchiveDirectoryTest, EndRecordSearchWindow) {
    // No comment: found in the first window; 200 bytes: only in the second;
    // 8169 bytes: past the old 8,190-byte limit; 65,535 bytes, the longest
    // comment: the record starts exactly 65,557 bytes before the end.
    for (const std::size_t length : {std::size_t{0}, std::size_t{200}, std::size_t{8169}, std::size_t{65535}}) {
        SCOPED_TRACE(length);
        WriteFile(Zip, Archive({CentralHeader("x", 1, Afternoon)}, std::string(length, 'z')));
        EXPECT_EQ(ReadAll(Zip, BuilderReaderOptions()).size(), 1u);
    }
    // A record further back is not searched for.
    WriteFile(Zip, Archive({CentralHeader("x", 1, Afternoon)}, std::string(65535, 'z')) + "z");
    EXPECT_EQ(BuilderCode(Zip), 9);
    EXPECT_EQ(ExtractorCode(Zip), 8);
}

TEST_F(ArchiveDirectoryTest, TheLowerOfTwoSignaturesWins) {
    // The archive comment holds a second end record, one that names another disk.
    const std::string fake = EndRecord(1, 0, 0, {}, 0, 1);
    WriteFile(Zip, Archive({CentralHeader("x", 1, Afternoon)}, fake));
    EXPECT_EQ(ReadAll(Zip, BuilderReaderOptions()).at(0).Name, "x");

    // The other way round: the first one found is the one naming another disk.
    const std::string directory = CentralHeader("x", 1, Afternoon);
    const std::string real = EndRecord(1, static_cast<std::uint32_t>(directory.size()), 0);
    WriteFile(Zip, directory + fake + real);
    EXPECT_EQ(BuilderCode(Zip), 9);
}

TEST_F(ArchiveDirectoryTest, FilesWithoutAnEndRecord) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""},
        {"ten bytes", "0123456789"},
        {"text", "just some text\nthat is not a zip archive\n"},
        // Only 21 bytes of the record lie in the file.
        {"truncated", std::string("data") + EndRecord(0, 0, 4).substr(0, 21)},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        WriteFile(Zip, bytes);
        EXPECT_EQ(BuilderCode(Zip), 9);
        EXPECT_EQ(ExtractorCode(Zip), 8);
    }
}

TEST_F(ArchiveDirectoryTest, ArchiveSpreadOverDisks) {
    WriteFile(Zip, "x" + EndRecord(0, 0, 1, {}, 0, 1));
    EXPECT_EQ(BuilderCode(Zip), 9);
    EXPECT_EQ(ExtractorCode(Zip), 8);
    WriteFile(Zip, "x" + EndRecord(0, 0, 1, {}, 1, 1));  // equal numbers are fine
    EXPECT_EQ(BuilderCode(Zip), -1);
}

TEST_F(ArchiveDirectoryTest, BrokenCentralDirectory) {
    // The directory offset points at the local data.
    const std::string local(60, 'L');
    WriteFile(Zip, local + EndRecord(1, 46, 0));
    EXPECT_EQ(BuilderCode(Zip), 99);
    EXPECT_EQ(ExtractorCode(Zip), 99);
    // The count promises a second entry where the end record stands.
    const std::string first = CentralHeader("a", 1, Afternoon);
    WriteFile(Zip, first + EndRecord(2, 0, 0, std::string(30, 'c')));
    EXPECT_EQ(BuilderCode(Zip), 99);
    // Fewer than 46 bytes left for a header: a short read.
    WriteFile(Zip, first + EndRecord(2, 0, 0));
    EXPECT_EQ(BuilderCode(Zip), 100);
    // A header whose name runs past the end of the file.
    WriteFile(Zip, CentralHeader(std::string(30, 'n'), 1, Afternoon).substr(0, 60));
    EXPECT_EQ(ExitCodeOf([&] {
                  StringTextDevice device;
                  CentralDirectory directory;
                  ASSERT_EQ(directory.File.OpenForReading(Zip), 0);
                  ReadCentralEntry(directory, BuilderReaderOptions(), {}, device);
              }),
              100);
}

TEST_F(ArchiveDirectoryTest, OpenFailures) {
    EXPECT_EQ(BuilderCode(Dir / "missing.zip"), 8);
    EXPECT_EQ(ExtractorCode(Dir / "missing.zip"), 7);
    EXPECT_EQ(BuilderCode(Dir / "no/such/dir/arc.zip"), 3);
    EXPECT_EQ(ExtractorCode(Dir / "no/such/dir/arc.zip"), 3);
    EXPECT_EQ(BuilderCode(Dir.Path()), 8);  // a directory
}

TEST_F(ArchiveDirectoryTest, ReadOnlyArchive) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores missing write permission";
    WriteFile(Zip, Archive({CentralHeader("x", 1, Afternoon)}));
    ASSERT_EQ(chmod(Zip.c_str(), 0444), 0);
    EXPECT_EQ(BuilderCode(Zip), 8);  // the builder opens it for writing
    EXPECT_EQ(ExtractorCode(Zip), -1);
}

TEST_F(ArchiveDirectoryTest, ReadsWhatInfoZipWrites) {
    WriteFile(Dir / "README.TXT", std::string(1234, 'r'));
    WriteFile(Dir / "b.c", "int b;\n");
    SetLocalTime(Dir / "README.TXT", 1991, 8, 15, 14, 30);
    SetLocalTime(Dir / "b.c", 2021, 2, 3, 4, 5);
    // zipnote -w takes "@ name" lines followed by the comment; "@=" ends the archive comment.
    const std::string notes =
        "@ README.TXT\nNotes\n@ (comment above this line)\n@ b.c\nB file\n"
        "@ (comment above this line)\n@ (zip file comment below this line)\n" +
        std::string(200, 'z') + "\n";
    WriteFile(Dir / "notes", notes);
    const RunResult made =
        RunShell("cd " + ShellQuote(Dir.Path()) +
                 " && zip -q -X arc.zip README.TXT b.c && zipnote -w arc.zip < notes && zipinfo -1 arc.zip");
    ASSERT_EQ(made.Status, 0) << made.Out;
    ASSERT_EQ(made.Out, "README.TXT\nb.c\n");
    const std::vector<CentralEntry> entries = ReadAll(Zip, BuilderReaderOptions());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Line, "README.TXT       1234  08-15-91  14:30 Notes");
    EXPECT_EQ(entries[1].Line, "b.c                 7  02-03-21  04:05 B file");
}

}  // namespace
