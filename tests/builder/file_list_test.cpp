/*
 * Builds FileList objects from real files in a scratch directory. The cases check which names the
 * masks and mask texts admit, how the description file is chosen, parsed and attached, how each
 * row's texts are laid out, and how the list sorts. The fixture points the settings at the scratch
 * directory with a catch-all mask and an archive inside that directory, so the archive's own file
 * can be left out. Failures come out as exits read with ExitCodeOf or ExitOf: 18 for nothing to
 * list, 3 for a missing directory, and TooManyFiles.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include "builder/exit_codes.h"
#include "builder/file_list.h"
#include "platform/file_system.h"
#include "services/program_exit.h"
#include "tests/support/zip_records.h"

namespace {

class FileListTest : public ::testing::Test {
protected:
    ScratchDir Dir;
    BuilderSettings Settings;
    CountrySettings Country;
    PictureSeparators Separators;

    // Starting values for every case; each case changes only the fields it needs before calling
    // Build.
    void SetUp() override {
        Settings.SourceDir = Dir.Path();
        Settings.FileMask = "*.*";
        Settings.ArchiveName = Dir / "arc.zip";
        Settings.TimePicture = "hh:mm";
    }

    // Writes `size` bytes of 'x', so listed sizes are known in advance.
    void File(const std::string& name, std::size_t size = 1) { WriteFile(Dir / name, std::string(size, 'x')); }

    // Passes the fixture's Country and Separators, so a case can change the country first and read
    // the separators afterwards.
    std::unique_ptr<FileList> Build() { return BuildFileList(Settings, Country, Separators); }

    int BuildCode() {
        return ExitCodeOf([&] { Build(); });
    }

    // Rows are numbered from 1 to Count(), and GetRow follows the list's current order.
    static std::vector<std::string> Names(const FileList& list) {
        std::vector<std::string> names;
        for (std::size_t row = 1; row <= list.Count(); ++row)
            names.push_back(std::string(list.Name(list.GetRow(row))));
        return names;
    }
};

// "readme.txt" matches both patterns but is listed once. "readme.*" matches "Readme.Doc"
// case-blind. The archive, the description file, the directory "sub.txt" and the dot file are
// never listed.
TEST_F(FileListTest, MasksListEachFileOnceAndLeaveOutArchiveAndDescriptions) {
    for (const char* name : {"readme.txt", "notes.txt", "a.c", "arc.zip", "Readme.Doc"})
        File(name);
    WriteFile(Dir / "descript.ion", "readme.txt Read me\r\n");
    ASSERT_EQ(mkdir((Dir / "sub.txt").c_str(), 0755), 0);
    File(".hidden.txt");
    Settings.FileMask = "*.txt+readme.*";
    EXPECT_EQ(Names(*Build()), (std::vector<std::string>{"notes.txt", "Readme.Doc", "readme.txt"}));

    Settings.FileMask = "*.*";
    EXPECT_EQ(Names(*Build()), (std::vector<std::string>{"a.c", "notes.txt", "Readme.Doc", "readme.txt"}));
}

// A text that exactly names a regular file lists that file alone. Any other text is split into
// patterns, and "+" and ";" act as separators.
TEST_F(FileListTest, ATextThatNamesAFileTakesThatFileAlone) {
    for (const char* name : {"a.txt", "my notes.txt", "c++.txt", "x;y.txt", "report-2024.txt", "report-2025.txt",
                             "readme.txt", "A.TXT", "b.doc", "+plus.txt"})
        File(name);
    // Names of the directory that are no regular files.
    std::filesystem::create_directory(Dir / "d;b.doc");
    // A FIFO whose name holds "+" is not a regular file, so its text is split and only "b.doc"
    // matches.
    ASSERT_EQ(mkfifo((Dir / "f+b.doc").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> Texts;
        std::vector<std::string> Listed;
    };
    const std::vector<Case> cases = {
        // Names the shell expanded, which the patterns would split or miss.
        {{"my notes.txt", "c++.txt", "x;y.txt"}, {"c++.txt", "my notes.txt", "x;y.txt"}},
        // A long name: its siblings share the first 8 characters of the 8.3 split.
        {{"report-2024.txt"}, {"report-2024.txt"}},
        // Exactly, so not the file that differs only in case.
        {{"A.TXT"}, {"A.TXT"}},
        // Typed masks still go through the patterns, case-blind.
        {{"README.TXT"}, {"readme.txt"}},
        {{"*.doc+my*"}, {"b.doc", "my notes.txt"}},
        // A joined text keeps its "+": a file of that name, or else the pattern after it.
        {{"+plus.txt", "+b.doc"}, {"+plus.txt", "b.doc"}},
        // A directory or FIFO is no file to take whole: its text is split.
        {{"d;b.doc"}, {"b.doc"}},
        {{"f+b.doc"}, {"b.doc"}},
    };
    // Every case rebuilds from the same directory with new texts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Texts.front());
        Settings.MaskTexts = c.Texts;
        EXPECT_EQ(Names(*Build()), c.Listed);
    }
}

// When both spellings exist, "descript.ion" is read for descriptions, while "Descript.Ion" is
// listed as an ordinary file.
TEST_F(FileListTest, DescriptionFileChosenFromTheListing) {
    File("a.txt");
    File("Descript.Ion");
    WriteFile(Dir / "descript.ion", "a.txt Lower case wins over a mixed one\r\n");
    const auto list = Build();
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"a.txt", "Descript.Ion"}));
    EXPECT_EQ(list->Description(*list->Find("a.txt")), "Lower case wins over a mixed one");
}

// Quoted names that themselves hold blanks and quotes still match their own files, and the
// unquoted "say" line attaches only to "say".
TEST_F(FileListTest, NamesHoldingBlanksAndQuotesGetTheirOwnDescriptions) {
    for (const char* name : {"my \"best\" file.txt", "say \"hi\".txt", "say"})
        File(name);
    WriteFile(Dir / "DESCRIPT.ION", "\"my \"best\" file.txt\" Best\r\n\"say \"hi\".txt\" Hi\r\nsay Plain\r\n");
    const auto list = Build();
    EXPECT_EQ(list->Description(*list->Find("my \"best\" file.txt")), "Best");
    EXPECT_EQ(list->Description(*list->Find("say \"hi\".txt")), "Hi");
    EXPECT_EQ(list->Description(*list->Find("say")), "Plain");
}

// A FIFO named DESCRIPT.ION is neither listed nor read. A symlink to a character device gives no
// descriptions and leaves Descriptions.Opened false.
TEST_F(FileListTest, ADescriptionFileThatIsNoRegularFileCountsAsNone) {
    File("a.txt");
    ASSERT_EQ(mkfifo((Dir / "DESCRIPT.ION").c_str(), 0600), 0);
    EXPECT_EQ(Names(*Build()), (std::vector<std::string>{"a.txt"}));
    ASSERT_EQ(std::remove((Dir / "DESCRIPT.ION").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (Dir / "DESCRIPT.ION").c_str()), 0);
    const auto list = Build();
    EXPECT_EQ(list->Description(*list->Find("a.txt")), "");
    EXPECT_FALSE(list->Descriptions.Opened);
}

// A symlink to itself cannot be followed, so the build exits 5 with the message and the path. When
// the mask leaves that name out, its status is never read and the rest is listed.
TEST_F(FileListTest, AFileWhoseStatusCannotBeReadIsReported) {
    File("a.txt");
    ASSERT_EQ(symlink("loop.txt", (Dir / "loop.txt").c_str()), 0);  // its status: ELOOP
    const ProgramExit end = ExitOf([&] { Build(); });
    EXPECT_EQ(end.Code, 5);
    EXPECT_EQ(end.What, "Cannot read the status of a file");
    EXPECT_EQ(end.Path, Dir / "loop.txt");
    // A mask that leaves it out lists the rest.
    Settings.FileMask = "*.c";
    File("b.c");
    EXPECT_EQ(Names(*Build()), (std::vector<std::string>{"b.c"}));
}

// Code 18 covers an empty directory, a directory holding only the archive, a mask matching
// nothing, and a mask made only of separators. A missing source directory gives 3.
TEST_F(FileListTest, NothingToList) {
    EXPECT_EQ(BuildCode(), 18);  // empty directory
    File("arc.zip");
    EXPECT_EQ(BuildCode(), 18);  // only the archive itself
    File("a.c");
    Settings.FileMask = "*.xyz";
    EXPECT_EQ(BuildCode(), 18);
    Settings.FileMask = "+;";
    EXPECT_EQ(BuildCode(), 18);
    Settings.SourceDir = Dir / "missing/";
    EXPECT_EQ(BuildCode(), 3);
}

// The extension comes after the last dot and is cut to three characters, case kept. The size is
// right-aligned in 9 columns, the date in 10 and the time in 7, after a 12-column name field. A
// longer name such as "archive.tar.gz" overruns the field and pushes the rest along. MarkAll marks
// each entry, and LinePos stays -1 when there is no description line.
TEST_F(FileListTest, EntryTexts) {
    File("Big.Data", 1234567);
    File("archive.tar.gz", 12);
    SetLocalTime(Dir / "Big.Data", 1991, 8, 15, 14, 30);
    SetLocalTime(Dir / "archive.tar.gz", 2004, 1, 2, 9, 5);
    Settings.MarkAll = true;
    const auto list = Build();
    ASSERT_EQ(list->Count(), 2u);
    const FileEntry& big = list->GetRow(2);
    EXPECT_EQ(list->Name(big), "Big.Data");
    EXPECT_EQ(list->Key(big), "big.data");
    EXPECT_EQ(list->Ext(big), "Dat");
    EXPECT_EQ(list->Size(big), "  1234567");
    EXPECT_EQ(list->Date(big), "  08/15/91");
    EXPECT_EQ(list->Time(big), " 14:30 ");
    EXPECT_TRUE(big.Marked);
    EXPECT_EQ(big.LinePos, -1);
    EXPECT_EQ(list->RowText(2), "Big.Data      1234567  08/15/91 14:30 ");
    EXPECT_EQ(list->Ext(list->GetRow(1)), "gz");
    EXPECT_EQ(list->RowText(1), "archive.tar.gz       12  01/02/04 09:05 ");
}

// DateOrder 1 puts the day first, using the country's separator. With the 12-hour picture, 21:07
// shows as "09:07p" and a morning time has a blank in the mark column.
TEST_F(FileListTest, CountryPicturesAndTwelveHourClock) {
    File("morning");
    File("evening");
    SetLocalTime(Dir / "morning", 2001, 3, 4, 9, 5);
    SetLocalTime(Dir / "evening", 2001, 3, 4, 21, 7);
    Country.DateOrder = 1;
    Country.DateSeparator = ".";
    Settings.TimePicture = "hh:mmt";
    const auto list = Build();
    const FileEntry& evening = list->GetRow(1);
    const FileEntry& morning = list->GetRow(2);
    EXPECT_EQ(list->Date(morning), "  04.03.01");
    EXPECT_EQ(list->Time(morning), " 09:05  ");  // the morning mark shows as a blank
    EXPECT_EQ(list->Time(evening), " 09:07p ");
    EXPECT_EQ(Separators.DateSeparator, ".");
}

// Names match description lines case-blind, "Ä" included. Descriptions are cut to 59 characters,
// lines for unlisted names are ignored, and text after "\x04A" is the A field. A later line with
// no description keeps the earlier text but moves LinePos to itself.
TEST_F(FileListTest, DescriptionsAttach) {
    for (const char* name : {"readme.txt", "a.c", "two.txt", "My File.txt", "Ärger.txt", "prog.exe"})
        File(name);
    const std::string seventy(70, 'd');
    const std::string lines[] = {
        "README.TXT " + seventy,  // upper case names the listed readme.txt
        "two.txt First words",
        "unlisted.txt Ignored",
        "",
        "two.txt",  // no description: the first one stays
        "\"my file.txt\" Holiday photos",
        "ärger.txt Trouble",
        "prog.exe The program\x04"
        "Aalt text",
    };
    std::string file;
    std::vector<std::int64_t> offsets;
    // Records each line's starting byte offset, so LinePos can be checked against the file; the
    // lines end in CR LF.
    for (const std::string& line : lines) {
        offsets.push_back(static_cast<std::int64_t>(file.size()));
        file += line + "\r\n";
    }
    WriteFile(Dir / "DESCRIPT.ION", file);

    const auto list = Build();
    auto entry = [&](const std::string& name) -> const FileEntry& { return *list->Find(name); };
    auto description = [&](const std::string& name) { return list->Description(entry(name)); };
    EXPECT_EQ(description("readme.txt"), seventy.substr(0, 59));
    EXPECT_EQ(entry("readme.txt").LinePos, offsets[0]);
    EXPECT_EQ(description("two.txt"), "First words");
    EXPECT_EQ(entry("two.txt").LinePos, offsets[4]);
    EXPECT_EQ(description("My File.txt"), "Holiday photos");
    EXPECT_EQ(description("Ärger.txt"), "Trouble");
    EXPECT_EQ(description("prog.exe"), "The program");
    EXPECT_EQ(list->AField(entry("prog.exe")), "alt text");
    EXPECT_TRUE(list->HasAField);
    EXPECT_EQ(entry("a.c").LinePos, -1);
    list->SortFileList(SortOrderValue::ByName);
    ASSERT_EQ(list->Name(list->GetRow(3)), "prog.exe");
    // Row texts end at column 38, where the description starts, or the A field when the second
    // argument is true.
    EXPECT_EQ(list->RowText(3).substr(38), "The program");
    EXPECT_EQ(list->RowText(3, true).substr(38), "alt text");
    EXPECT_EQ(description("a.c"), "");
    EXPECT_TRUE(list->Descriptions.Opened);  // kept open for the archive job
}

// A later line without an A field clears the earlier one, but HasAField stays true once any line
// had one.
TEST_F(FileListTest, LaterLineSetsTheAFieldEvenWhenEmpty) {
    File("x.y");
    WriteFile(Dir / "DESCRIPT.ION",
              "x.y One\x04"
              "Afirst\r\nx.y Two\r\n");
    const auto list = Build();
    EXPECT_EQ(list->AField(list->GetRow(1)), "");
    EXPECT_EQ(list->Description(list->GetRow(1)), "Two");
    EXPECT_TRUE(list->HasAField);
}

// Later lines replace both texts whether the new ones are longer or shorter, and the neighbouring
// entry keeps its name and texts.
TEST_F(FileListTest, LaterLinesReplaceTextsLongerOrShorter) {
    File("x.y");
    File("z.z");
    WriteFile(Dir / "DESCRIPT.ION",
              "x.y Short\x04"
              "Along field\r\n"
              "z.z Neighbour\x04"
              "Aits field\r\n"
              "x.y A much longer description\x04"
              "Aa longer field than before\r\n"
              "x.y Cut\x04"
              "Ab\r\n");
    const auto list = Build();
    const FileEntry& x = *list->Find("x.y");
    const FileEntry& z = *list->Find("z.z");
    EXPECT_EQ(list->Description(x), "Cut");
    EXPECT_EQ(list->AField(x), "b");
    EXPECT_EQ(list->Description(z), "Neighbour");
    EXPECT_EQ(list->AField(z), "its field");
    EXPECT_EQ(list->Name(z), "z.z");
}

TEST_F(FileListTest, SizesPastNineDigitsAreWholeAndSortAsTexts) {
    // Sparse files: no data written.
    const std::pair<const char*, off_t> files[] = {{"ten", 9876543210}, {"eleven", 12345678901}, {"small", 5}};
    for (const auto& [name, size] : files) {
        File(name, 0);
        ASSERT_EQ(truncate((Dir / name).c_str(), size), 0);
    }
    const auto list = Build();
    EXPECT_EQ(list->Size(*list->Find("eleven")), "12345678901");
    list->SortFileList(SortOrderValue::BySize);
    // Descending texts: "9..." before "1...", and a digit before a blank.
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"ten", "eleven", "small"}));
}

// When two listed names differ only in case, each description line goes to the name it matches
// exactly.
TEST_F(FileListTest, NamesThatDifferInCaseAreTwoFiles) {
    File("a.txt");
    File("A.TXT");
    WriteFile(Dir / "DESCRIPT.ION", "A.TXT upper\r\na.txt lower\r\n");
    const auto list = Build();
    ASSERT_EQ(list->Count(), 2u);
    EXPECT_EQ(list->Description(*list->Find("A.TXT")), "upper");
    EXPECT_EQ(list->Description(*list->Find("a.txt")), "lower");
}

// Each file gets a size, a day in January 2020, a description and an A field. Expected orders:
// newest date first, sizes compared as right-aligned texts in descending order, and A fields in
// descending order with the empty one last.
TEST_F(FileListTest, SortOrders) {
    struct Spec {
        const char* Name;
        std::size_t Size;
        int Day;
        const char* Description;
        const char* AField;
    };
    const Spec specs[] = {
        {"b.zz", 999, 3, "", ""},
        {"a.yy", 1000000, 1, "Zebra", "x"},
        {"c.xx", 5, 2, "Apple", "y"},
        {"d.xx", 70, 4, "", "x"},
    };
    std::string descriptions;
    for (const Spec& spec : specs) {
        File(spec.Name, spec.Size);
        SetLocalTime(Dir / spec.Name, 2020, 1, spec.Day, 12, 0);
        descriptions += std::string(spec.Name) + " " + spec.Description +
                        "\x04"
                        "A" +
                        spec.AField + "\r\n";
    }
    WriteFile(Dir / "DESCRIPT.ION", descriptions);
    const auto list = Build();
    using Names = std::vector<std::string>;
    list->SortFileList(SortOrderValue::ByName);
    EXPECT_EQ(FileListTest::Names(*list), (Names{"a.yy", "b.zz", "c.xx", "d.xx"}));
    list->SortFileList(SortOrderValue::ByExtension);
    EXPECT_EQ(FileListTest::Names(*list), (Names{"c.xx", "d.xx", "a.yy", "b.zz"}));
    list->SortFileList(SortOrderValue::ByDate);
    EXPECT_EQ(FileListTest::Names(*list), (Names{"d.xx", "b.zz", "c.xx", "a.yy"}));
    list->SortFileList(
        SortOrderValue::BySize);  // a million before 999: the longer number has a digit where the shorter has a blank
    EXPECT_EQ(FileListTest::Names(*list), (Names{"a.yy", "b.zz", "d.xx", "c.xx"}));
    list->SortFileList(SortOrderValue::ByAField);
    EXPECT_EQ(FileListTest::Names(*list), (Names{"c.xx", "a.yy", "d.xx", "b.zz"}));
    list->SortFileList(
        SortOrderValue::ByDescription);  // described files first, by description; the rest in no fixed order
    const Names byDescription = FileListTest::Names(*list);
    EXPECT_EQ((Names{byDescription[0], byDescription[1]}), (Names{"c.xx", "a.yy"}));

    // Orders are set by hand on the rows as they now stand. Sorting in archive order compares them
    // as numbers, so 9 and 300 fall between 1 and 65535.
    list->GetRow(1).Order = 9;
    list->GetRow(2).Order = 65535;
    list->GetRow(3).Order = 1;
    list->GetRow(4).Order = 300;
    list->SortFileList(SortOrderValue::ArchiveOrder);
    EXPECT_EQ(list->GetRow(1).Order, 1);
    EXPECT_EQ(list->GetRow(4).Order, 65535);
}

// The expected order is case-blind: "rep" comes before "report-2", and the UTF-8 name sorts last
// because its first byte is above 127.
TEST_F(FileListTest, ByNameComparesWholeKeysPastALongCommonBeginning) {
    // Keys alike in their first eight bytes, a key that is the beginning of
    // another, letter case, and a byte above 127 (compared unsigned).
    for (const char* name : {"report-2024.txt", "Report-2022.TXT", "\xC3\xA9t\xC3\xA9.txt", "report-2023.txt", "rep",
                             "report-20", "zz", "report-2"})
        File(name);
    const auto list = Build();
    list->SortFileList(SortOrderValue::ByName);
    EXPECT_EQ(Names(*list),
              (std::vector<std::string>{"rep", "report-2", "report-20", "Report-2022.TXT", "report-2023.txt",
                                        "report-2024.txt", "zz", "\xC3\xA9t\xC3\xA9.txt"}));
}

// Exactly MaxListedFiles files are accepted; one more matching file makes the build exit with
// TooManyFiles.
TEST_F(FileListTest, AtMost65535Files) {
    char name[16];
    for (unsigned k = 0; k < MaxListedFiles; ++k) {
        std::snprintf(name, sizeof name, "f%05u.txt", k);
        File(name, 0);
    }
    File("one more.dat", 0);
    Settings.FileMask = "*.txt";
    EXPECT_EQ(Build()->Count(), MaxListedFiles);
    Settings.FileMask = "*.txt+*.dat";
    EXPECT_EQ(BuildCode(), BuilderExitCode::TooManyFiles);
}

// The expected order is ListRegularFiles' own order, which returns 0 on success, minus the
// description file; Unsorted must reproduce it.
TEST_F(FileListTest, UnsortedKeepsTheDirectoryOrder) {
    for (const char* name : {"m", "c", "x", "a", "q", "DESCRIPT.ION"})
        File(name);
    std::vector<DirectoryEntry> directory;
    ASSERT_EQ(ListRegularFiles(Dir.Path(), directory), 0);
    std::vector<std::string> expected;
    for (const DirectoryEntry& file : directory)
        if (file.Name != "DESCRIPT.ION")
            expected.push_back(file.Name);
    Settings.SortOrder = SortOrderValue::Unsorted;
    EXPECT_EQ(Names(*Build()), expected);
}

}  // namespace
