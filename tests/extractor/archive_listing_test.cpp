/*
 * Checks how ListArchive turns a zip central directory into FileList rows and into the
 * long-description table. The fixture's Archive writes leading bytes, the given central headers
 * and an end record into a scratch directory. List_ then parses a command line naming that archive
 * under chosen country settings and lists it into List and Table. List_ clears List before each
 * listing but leaves Table as it is. The tests cover row layout under date and time pictures,
 * pattern selection, long-description members, field widths, the largest entry count, exit codes
 * for archives that cannot be listed, and archives written by real archivers.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "extractor/archive_listing.h"
#include "extractor/command_line.h"
#include "tests/support/zip_records.h"

namespace {

// Packs a DOS date and time, with seconds left at zero. The high word holds the year since 1980 at
// bit 9, the month at bit 5 and the day at bit 0. The low word holds the hour at bit 11 and the
// minute at bit 5. For example, Stamp(1991, 3, 7, 14, 5) gives a date word of (11 << 9) | (3 << 5)
// | 7 = 5735 and a time word of (14 << 11) | (5 << 5) = 28832.
constexpr std::uint32_t Stamp(int y, int mo, int d, int h, int mi) {
    return (static_cast<std::uint32_t>(((y - 1980) << 9) | (mo << 5) | d) << 16) |
           static_cast<std::uint32_t>((h << 11) | (mi << 5));
}
// The two stamps differ only in the hour, so under a 12-hour clock one row shows 02:05p and the
// other shows 09:05 with a blank suffix.
const std::uint32_t Afternoon = Stamp(1991, 3, 7, 14, 5);
const std::uint32_t Morning = Stamp(1991, 3, 7, 9, 5);
// Under this country ParseCommandLine picks the date picture mm/dd/yy and the 12-hour time picture
// hh:mmt, as the command-line tests check.
const CountrySettings Us12{0, "/", ":", true, true};

class ArchiveListingTest : public ::testing::Test {
protected:
    ScratchDir Dir;
    FileList List;
    LongDescriptionTable Table;

    // An archive of the given central entries (no member data needed).
    std::string Archive(const std::vector<std::string>& headers) {
        std::string directory;
        for (const std::string& header : headers)
            directory += header;
        // The end record gives the directory's offset as leading.size(), which is 10, so the first
        // central header starts right after these bytes.
        const std::string leading = "local data";
        return Dir.Write("arc.zip", leading + directory +
                                        EndRecord(static_cast<unsigned>(headers.size()),
                                                  static_cast<std::uint32_t>(directory.size()),
                                                  static_cast<std::uint32_t>(leading.size())));
    }

    // The archive is always the first word, ahead of the given arguments. The directory test
    // answers false for every word, so no argument is taken as a target directory.
    void List_(const std::vector<std::string>& args, const CountrySettings& country = {}) {
        PictureSeparators separators;
        std::vector<std::string> words{Dir / "arc.zip"};
        words.insert(words.end(), args.begin(), args.end());
        const ExtractorSettings settings = ParseCommandLine(
            words, Dir.Path(), [](const std::string&) { return false; }, country, separators);
        StringTextDevice device;
        // Resetting List here keeps rows from an earlier listing in the same test from staying
        // behind; Table is not reset.
        List = FileList();
        ListArchive(settings, separators, device, List, Table);
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const FileEntry& row : List.Rows)
            names.push_back(row.Name);
        return names;
    }
};

TEST_F(ArchiveListingTest, RowTextUnderTheCountryClockAndWithMinus24) {
    Archive({CentralHeader("README.TXT", 1234, Afternoon, {}, "Read me first"),
             CentralHeader("EARLY.TXT", 5, Morning, {}, "")});
    List_({}, Us12);
    ASSERT_EQ(List.Rows.size(), 2u);
    // After the leading blank, the name takes a field of 12 and the size a right-aligned field of
    // 9: "README.TXT" plus 2 blanks, then 5 blanks and 1234. Next come two blanks, the date, a
    // blank, six columns of time and a blank before the comment.
    EXPECT_EQ(List.Rows[0].RowText, " README.TXT       1234  03/07/91 02:05p Read me first");
    // With no comment, the row ends with the blank suffix of a morning time and then the blank
    // before the empty comment.
    EXPECT_EQ(List.Rows[1].RowText, " EARLY.TXT           5  03/07/91 09:05  ");
    EXPECT_EQ(List.Rows[0].Name, "README.TXT");
    EXPECT_EQ(List.Rows[0].Comment, "Read me first");
    EXPECT_FALSE(List.Rows[0].Marked);

    // -24 overrides the country's 12-hour clock. In this form the sixth time column becomes a
    // leading blank, so " 14:05" is as wide as "02:05p" and the comment keeps its column.
    List_({"-24"}, Us12);
    EXPECT_EQ(List.Rows[0].RowText, " README.TXT       1234  03/07/91  14:05 Read me first");
    EXPECT_EQ(List.Rows[1].RowText, " EARLY.TXT           5  03/07/91  09:05 ");

    // A day-first country with its own separators.
    List_({}, CountrySettings{1, ".", ":", false, true});
    EXPECT_EQ(List.Rows[0].RowText, " README.TXT       1234  07.03.91  14:05 Read me first");
}

TEST_F(ArchiveListingTest, PatternsChooseEachMemberOnceInArchiveOrder) {
    Archive({CentralHeader("b.doc", 1, Afternoon), CentralHeader("readme.txt", 2, Afternoon),
             CentralHeader("README.TXT", 3, Afternoon), CentralHeader("docs/notes.txt", 4, Afternoon),
             CentralHeader("x.bin", 5, Afternoon)});
    // A member matched by both patterns appears only once, and rows follow archive order, not
    // pattern order.
    List_({"*.txt+*.*"});
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.doc", "readme.txt", "README.TXT", "docs/notes.txt", "x.bin"}));
    // Matching ignores case and looks only at the name part, so docs/notes.txt is chosen too.
    List_({"*.TXT"});
    EXPECT_EQ(Names(), (std::vector<std::string>{"readme.txt", "README.TXT", "docs/notes.txt"}));
    // ";" joins patterns as "+" does, and the empty piece between ";;" adds no member. b.doc still
    // comes first because it is first in the archive.
    List_({"*.bin;;b.*", "-a"});
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.doc", "x.bin"}));
    EXPECT_TRUE(List.Rows[0].Marked && List.Rows[1].Marked);
    // By name alone: the stored directory does not take part.
    List_({"notes.txt"});
    EXPECT_EQ(Names(), (std::vector<std::string>{"docs/notes.txt"}));
}

TEST_F(ArchiveListingTest, LongDescriptionMembersGoIntoTheTableNeverIntoTheList) {
    // This stamp is older than Morning. Keeping it for VEXO_ABC.XYZ over the later Vexo_Abc.Xyz
    // shows that the first entry of a name is kept, not the newest.
    const std::uint32_t older = Stamp(1990, 1, 1, 8, 0);
    Archive({CentralHeader("VEXO_ABC.XYZ", 10, older), CentralHeader("a.doc", 1, Afternoon),
             CentralHeader("vexo_qrs.tuv", 20, Afternoon), CentralHeader("Vexo_Abc.Xyz", 30, Morning),
             CentralHeader("vexo.txt", 40, Afternoon)});
    // Even "*.doc", which matches no long-description member, gives the same table, so those
    // members enter the table whatever the patterns.
    for (const std::string& patterns : {std::string("*.doc"), std::string("*.*"), std::string("vexo_*.*")}) {
        SCOPED_TRACE(patterns);
        List_({patterns});
        // Table is not cleared between passes, so this expects a repeated listing to add no second
        // copy of an entry.
        ASSERT_EQ(Table.Entries().size(), 2u);
        EXPECT_EQ(Table.Entries()[0].Name, "VEXO_ABC.XYZ");
        EXPECT_EQ(Table.Entries()[0].Stamp, older);  // the first entry of a name stands
        EXPECT_EQ(Table.Entries()[1].Name, "vexo_qrs.tuv");
        EXPECT_EQ(Table.Entries()[1].Stamp, Afternoon);
        EXPECT_TRUE(Table.Holds("VEXO_QRS.TUV"));
        for (const FileEntry& row : List.Rows)
            EXPECT_FALSE(IsLongDescriptionName(row.Name)) << row.Name;
    }
    // "vexo*.*" matches every such name, yet only vexo.txt is listed, because long-description
    // members never become rows.
    List_({"vexo*.*"});
    EXPECT_EQ(Names(), (std::vector<std::string>{"vexo.txt"}));  // not the builder's name form
}

TEST_F(ArchiveListingTest, LongNamesAndCommentsKeepTheirFields) {
    const std::string comment(100, 'c');
    const std::string name = "docs/my long file name.txt";
    Archive({CentralHeader("a.txt", 1, Afternoon, {}, comment), CentralHeader(name, 2, Afternoon, "XX", "Blanks too"),
             CentralHeader("a.txt", 1, Afternoon, {}, comment)});
    List_({});
    // The third header repeats the first exactly.
    ASSERT_EQ(List.Rows.size(), 2u);  // the same line twice is listed once
    // The comment starts at column 40 (1 + 12 + 9 + 2 + 8 + 1 + 6 + 1). The row text keeps 80 of
    // its 100 characters, while Comment keeps all of them.
    EXPECT_EQ(List.Rows[0].RowText.substr(40), std::string(80, 'c'));
    EXPECT_EQ(List.Rows[0].Comment, comment);
    EXPECT_EQ(List.Rows[1].Name, name);
    EXPECT_EQ(List.Rows[1].Comment, "Blanks too");
    // A name longer than the field of 12 is not cut. It pushes the rest of the row right, and the
    // size still takes its 9 columns.
    EXPECT_EQ(List.Rows[1].RowText, " " + name + "        2  03/07/91  14:05 Blanks too");
}

TEST_F(ArchiveListingTest, EveryOfTheMostEntriesAZipDirectoryCounts) {
    std::vector<std::string> headers;
    // 65535 is the largest count a 16-bit entry field of the end record can hold.
    for (unsigned n = 0; n < 65535; ++n)
        headers.push_back(CentralHeader("f" + std::to_string(n) + ".txt", n, Afternoon));
    Archive(headers);
    List_({});
    ASSERT_EQ(List.Rows.size(), 65535u);
    EXPECT_EQ(List.Rows.back().Name, "f65534.txt");
}

TEST_F(ArchiveListingTest, ArchivesThatCannotBeListed) {
    Dir.Write("text.zip", "just some text, no zip at all\r\n");
    // Parses a command line holding only the archive name, lists that archive and returns the exit
    // code the listing ends with.
    const auto code = [&](const std::string& name) {
        return ExitCodeOf([&] {
            PictureSeparators separators;
            const ExtractorSettings settings = ParseCommandLine(
                {name}, Dir.Path(), [](const std::string&) { return false; }, {}, separators);
            StringTextDevice device;
            ListArchive(settings, separators, device, List, Table);
        });
    };
    EXPECT_EQ(code("text.zip"), 8);
    // A name without an extension gets .zip appended, so this looks for nope.zip, which does not
    // exist.
    EXPECT_EQ(code("nope"), 7);
    EXPECT_EQ(code("nodir/a.zip"), 3);
    // The end record promises one central header of 46 bytes (the fixed size of a header with
    // empty name and fields) at offset 0, but the file holds only 'x' bytes there.
    Dir.Write("bad.zip", std::string(60, 'x') + EndRecord(1, 46, 0));
    EXPECT_EQ(code("bad.zip"), 99);
    Dir.Write("disks.zip", EndRecord(0, 0, 0, {}, 0, 1));
    EXPECT_EQ(code("disks.zip"), 8);
}

}  // namespace

namespace {

// Archives made by real archivers: our pkzip (comments on standard input)
// and Info-ZIP's zip with comments set by zipnote.
TEST_F(ArchiveListingTest, RealArchivesListTheirRowsAndComments) {
    // pkzip -ac reads the comment from standard input. The file times are set so that these rows
    // match the synthetic ones above.
    const std::string src = Dir.MakeDirectory("src") + "/";
    WriteFile(src + "README.TXT", std::string(1234, 'r'));
    SetLocalTime(src + "README.TXT", 1991, 3, 7, 14, 5);
    WriteFile(src + "my notes.txt", "notes\n");
    SetLocalTime(src + "my notes.txt", 1991, 3, 7, 9, 5);
    ASSERT_EQ(RunIn(src, {BinDir() + "/pkzip", "-ac", Dir / "arc.zip", "README.TXT"}, "Read me first\n").Status, 0);
    List_({}, Us12);
    ASSERT_EQ(List.Rows.size(), 1u);
    EXPECT_EQ(List.Rows[0].RowText, " README.TXT       1234  03/07/91 02:05p Read me first");
    List_({"-24"}, Us12);
    EXPECT_EQ(List.Rows[0].RowText, " README.TXT       1234  03/07/91  14:05 Read me first");

    // Removing the archive makes zip build a new one rather than adding to the pkzip archive.
    std::filesystem::remove(Dir / "arc.zip");
    // zip -D stores no directory entries. zipnote -w reads, for each member, an "@ name" line, the
    // comment lines and a closing "@=".
    ASSERT_EQ(
        RunShell(
            "cd " + ShellQuote(src) + " && zip -q -D ../arc.zip README.TXT 'my notes.txt' && printf '" +
            "@ README.TXT\\nRead me first\\n@=\\n@ my notes.txt\\nNotes with blanks\\n@=\\n' | zipnote -w ../arc.zip")
            .Status,
        0);
    List_({}, Us12);
    ASSERT_EQ(List.Rows.size(), 2u);
    EXPECT_EQ(List.Rows[0].RowText, " README.TXT       1234  03/07/91 02:05p Read me first");
    // "notes\n" is 6 bytes long, and a name containing a blank is listed and kept whole.
    EXPECT_EQ(List.Rows[1].RowText, " my notes.txt        6  03/07/91 09:05  Notes with blanks");
    EXPECT_EQ(List.Rows[1].Name, "my notes.txt");
    EXPECT_EQ(List.Rows[1].Comment, "Notes with blanks");
}

}  // namespace
