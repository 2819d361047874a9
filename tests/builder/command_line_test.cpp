/*
 * Checks ParseCommandLine through the Parse helper, which fixes the working directory, answers
 * directory checks from a given set and collects the picture separators next to the returned
 * settings. The first plain word becomes the archive path. Brace groups feed archiver option words
 * that go in front of the default "-ac". Single-dash words set flags, the sort order and the clock
 * style, and later words join into the file mask and the mask texts. Usage, help and version
 * requests are read from the exit the parse throws, using ExitCodeOf or ExitOf, where -1 means the
 * parse returned normally.
 */
#include <gtest/gtest.h>

#include <set>
#include "builder/command_line.h"
#include "services/program_exit.h"
#include "tests/support/zip_records.h"

namespace {

// Fixed working directory, so expected paths are plain concatenations; it has no trailing "/", and
// the parser adds one when it forms SourceDir.
const std::string Cwd = "/home/u/work";

// Holds both outputs of one parse: the returned settings and the separators the parser fills
// through its out parameter.
struct Parsed {
    BuilderSettings Settings;
    PictureSeparators Separators;
};

// A path counts as a directory only if it is in the given set, so the directory check never
// touches the file system. The default country is a value-initialized CountrySettings, which the
// clock cases below treat as a 24-hour clock.
Parsed Parse(const std::vector<std::string>& args,
             const std::set<std::string>& directories = {},
             const CountrySettings& country = {}) {
    Parsed parsed;
    parsed.Settings = ParseCommandLine(
        args, Cwd, [&](const std::string& path) { return directories.count(path) > 0; }, country, parsed.Separators);
    return parsed;
}

// With one word, the archive gets ".zip" and the working directory as its prefix, every file is
// listed, and "-ac" is the only option word.
TEST(ParseCommandLine, SingleArchiveNameListsTheCurrentDirectory) {
    const BuilderSettings s = Parse({"arc"}).Settings;
    EXPECT_EQ(s.ArchiveName, Cwd + "/arc.zip");
    EXPECT_EQ(s.ZipOptionWords, (std::vector<std::string>{"-ac"}));
    EXPECT_EQ(s.SourceDir, Cwd + "/");
    EXPECT_EQ(s.FileMask, "*.*");
    EXPECT_EQ(s.HeaderPath, Cwd + "/*.*");
    EXPECT_EQ(s.SortOrder, SortOrderValue::ByName);
    EXPECT_FALSE(s.MarkAll || s.MoveFiles || s.ViewOnly);
    EXPECT_EQ(s.TimePicture, "hh:mm");
}

// ".zip" is added unless the last path component has a dot with at least one character after it:
// "arc." still gets it, giving "arc..zip". Relative paths are resolved against Cwd, so "../x"
// climbs to "/home/u".
TEST(ParseCommandLine, ZipExtensionRule) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"arc", Cwd + "/arc.zip"},
        {"arc.old", Cwd + "/arc.old"},
        {"arc.", Cwd + "/arc..zip"},
        {"../x", "/home/u/x.zip"},
        {"./sub/../Arc", Cwd + "/Arc.zip"},     // case is kept: it names another file here
        {"..", Cwd + "/...zip"},                // nothing follows its last dot
        {"dir.d/arc", Cwd + "/dir.d/arc.zip"},  // only the last component counts
        {"/tmp/arc", "/tmp/arc.zip"},           // an absolute path, not an option word
    };
    for (const auto& [argument, expected] : cases) {
        // Labels any failure with the argument that caused it.
        SCOPED_TRACE(argument);
        const BuilderSettings s = Parse({argument}).Settings;
        EXPECT_EQ(s.ArchiveName, expected);
        EXPECT_FALSE(s.MarkAll || s.MoveFiles);
    }
}

// Each brace group is put in front of the option words gathered so far, so {-ex -P} and then {-k}
// give -k, -ex, -ac. "-P" is dropped by the letter filter checked below, and "-m" from the move
// flag goes ahead of every group word.
TEST(ParseCommandLine, BraceGroupsGoInFrontOfWhatCameBefore) {
    const BuilderSettings s = Parse({"arc", "{-ex", "-P}", "{-k}"}).Settings;
    const std::string archive = Cwd + "/arc.zip";
    EXPECT_EQ(s.ZipOptionWords, (std::vector<std::string>{"-k", "-ex", "-ac"}));
    EXPECT_EQ(s.ArchiveName, archive);
    EXPECT_EQ(s.FileMask, "*.*");  // the group's words are not file masks

    const BuilderSettings moved = Parse({"-m", "arc", "{-ex", "-P}", "{-k}"}).Settings;
    EXPECT_EQ(moved.ZipOptionWords, (std::vector<std::string>{"-m", "-k", "-ex", "-ac"}));

    // A group before the archive name still stands before "-ac".
    const BuilderSettings before = Parse({"{-s", "-b/tmp/my dir}", "arc"}).Settings;
    // A group word is kept whole, blank included, and the archive name coming after the group does
    // not change where the group's words go.
    EXPECT_EQ(before.ZipOptionWords, (std::vector<std::string>{"-s", "-b/tmp/my dir", "-ac"}));
}

// The filter drops "-x", the bare "-", "/k" and "k}", because none of them is a dash followed by
// an accepted letter; an empty group adds nothing.
TEST(ParseCommandLine, BraceGroupFilterKeepsOnlyArchiverOptions) {
    // Accepted second letters: ! 3 b e k o q s, in either case; "/" does not lead an option here.
    const BuilderSettings s =
        Parse({"{-!", "-3", "-B.", "-EX", "-K", "-o", "-q", "-sPw", "-x", "-", "/k", "k}", "arc"}).Settings;
    EXPECT_EQ(s.ZipOptionWords, (std::vector<std::string>{"-!", "-3", "-B.", "-EX", "-K", "-o", "-q", "-sPw", "-ac"}));
    EXPECT_EQ(Parse({"{}", "arc"}).Settings.ZipOptionWords, (std::vector<std::string>{"-ac"}));
}

// CollectBraceOptions takes the index of the opening word and leaves it on the last word it
// consumed. That is the word holding "}" when the group is closed, or the last argument when it is
// not.
TEST(ParseCommandLine, UnclosedBraceGroupEndsAtTheLastArgument) {
    const BuilderSettings s = Parse({"arc", "{-ex", "-k"}).Settings;
    EXPECT_EQ(s.ZipOptionWords, (std::vector<std::string>{"-ex", "-k", "-ac"}));
    std::size_t index = 1;
    const BraceGroup group = CollectBraceOptions({"arc", "{-ex", "-k"}, index);
    EXPECT_FALSE(group.Closed);
    EXPECT_EQ(index, 2u);
    index = 0;
    EXPECT_TRUE(CollectBraceOptions({"{-ex", "-k}", "arc"}, index).Closed);
    EXPECT_EQ(index, 1u);
}

// A group left open swallows the archive name, so no name remains and the parse exits with 5; an
// empty word counts as no name either. With the group closed before "arc", the parse returns
// normally (-1).
TEST(ParseCommandLine, NoArchiveNameIsAUsageRequest) {
    // Options alone, or a group that takes the archive name with the rest.
    const std::vector<std::vector<std::string>> cases = {
        {"-a"}, {"-a", "-m", "-od"}, {"-a", "{-k", "arc"}, {"{-k}"}, {"-a", ""},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments.front() + " ... " + arguments.back());
        EXPECT_EQ(ExitCodeOf([&] { Parse(arguments); }), 5);
    }
    EXPECT_EQ(ExitCodeOf([] { Parse({"{-k}", "arc"}); }), -1);
}

// "--help" ends with code 0 and the plain usage help, and "--version" ends with code 0 and the
// version line. Any other word starting with two dashes, including an exact "--help" in upper case
// or with a suffix, exits 5 with the usage help and names the word.
TEST(ParseCommandLine, WordsBeginningWithTwoDashesAreNoOptionLetters) {
    auto endOf = [](const std::vector<std::string>& arguments) { return ExitOf([&] { Parse(arguments); }); };
    ProgramExit end = endOf({"--help"});
    EXPECT_EQ(end.Code, 0);
    EXPECT_EQ(end.Shows, ExitShows::PlainUsageHelp);
    end = endOf({"-a", "arc", "--version"});
    EXPECT_EQ(end.Code, 0);
    EXPECT_EQ(end.Shows, ExitShows::VersionLine);
    // "--name ../n1" once meant -n -a -m -e: a move of every file.
    for (const std::string word : {"--name", "--", "--HELP", "--help=x"}) {
        SCOPED_TRACE(word);
        end = endOf({word, "../n1"});
        EXPECT_EQ(end.Code, 5);
        EXPECT_EQ(end.Shows, ExitShows::UsageHelp);
        EXPECT_EQ(end.What, "Unknown option " + word);
    }
    // One dash stays a group of letters; inside a brace group the word is the archiver's.
    EXPECT_EQ(endOf({"-a", "arc"}).Code, -1);
    EXPECT_EQ(endOf({"arc", "{--x}"}).Code, -1);
}

// The letter after "o", with an optional ":" in between, picks the order: n, e, d, s, i, c and u
// give 1 to 7 in either case. A missing or unknown letter falls back to 1, and "h" is read as that
// letter rather than as a help request.
TEST(ParseCommandLine, SortLetters) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"-on", 1}, {"-oe", 2}, {"-od", 3}, {"-o:d", 3}, {"-OS", 4}, {"-oi", 5},
        {"-oc", 6}, {"-ou", 7}, {"-ox", 1}, {"-o", 1},   {"-o:", 1}, {"-oh", 1},
    };
    for (const auto& [word, order] : cases) {
        SCOPED_TRACE(word);
        BuilderSettings s;
        ASSERT_EQ(ExitCodeOf([&] { s = Parse({word, "arc"}).Settings; }), -1);  // "h" here is a sort letter
        EXPECT_EQ(static_cast<int>(s.SortOrder), order);
        EXPECT_FALSE(s.MarkAll || s.MoveFiles || s.ViewOnly);  // the rest of the word is ignored
    }
    // Of two sort words, the later one decides.
    EXPECT_EQ(Parse({"-ou", "-od", "arc"}).Settings.SortOrder, SortOrderValue::ByDate);  // the last word wins
}

// "-v" forces the A-field order whether the sort word comes before or after it, and it sends the
// archive to the null device.
TEST(ParseCommandLine, ViewOnlyForcesAFieldOrderAndTheNullDevice) {
    const BuilderSettings s = Parse({"-on", "-v", "arc"}).Settings;
    EXPECT_TRUE(s.ViewOnly);
    EXPECT_EQ(s.SortOrder, SortOrderValue::ByAField);
    EXPECT_EQ(s.ArchiveName, "/dev/null");
    EXPECT_EQ(Parse({"arc", "-v", "-os"}).Settings.SortOrder, SortOrderValue::ByAField);
}

// Letters combine in one word and are read case-blind. FirstArgumentLower keeps the first argument
// in lower case, and unknown letters such as "z" add no option word.
TEST(ParseCommandLine, OptionLetters) {
    const BuilderSettings s = Parse({"-AMV", "arc"}).Settings;
    EXPECT_TRUE(s.MarkAll);
    EXPECT_TRUE(s.MoveFiles);
    EXPECT_TRUE(s.ViewOnly);
    EXPECT_EQ(s.FirstArgumentLower, "-amv");
    EXPECT_EQ(Parse({"-a", "-z", "arc"}).Settings.ZipOptionWords,
              (std::vector<std::string>{"-ac"}));  // unknown letters ignored
}

// An empty argument list, or an "h" or "?" letter anywhere in a dash word, exits 5. Inside a brace
// group "-h" is only a filtered archiver word, so the parse returns normally.
TEST(ParseCommandLine, HelpAndNoArgumentsEndWithUsage) {
    EXPECT_EQ(ExitCodeOf([] { Parse({}); }), 5);
    EXPECT_EQ(ExitCodeOf([] { Parse({"-ah", "arc"}); }), 5);
    EXPECT_EQ(ExitCodeOf([] { Parse({"arc", "-?"}); }), 5);
    EXPECT_EQ(ExitCodeOf([] { Parse({"-H"}); }), 5);
    EXPECT_EQ(ExitCodeOf([] { Parse({"arc", "{-h}"}); }), -1);  // inside a group it is the archiver's
}

// Separate words join with "+". A lone "+" or ";" word sets the joiner for the next word, and a
// word that starts with one brings its own. A final lone "+" adds nothing, the mask is
// lower-cased, and a brace word after a joiner is kept as literal mask text.
TEST(ParseCommandLine, MasksJoinWithPlusAndSemicolon) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"arc", "*.doc", "*.txt"}, "*.doc+*.txt"},
        {{"arc", "*.doc", "+", "*.txt"}, "*.doc+*.txt"},
        {{"arc", "*.doc", ";", "*.txt"}, "*.doc;*.txt"},
        {{"arc", "*.doc", "+*.txt", ";*.c"}, "*.doc+*.txt;*.c"},
        {{"arc", "*.doc", "+"}, "*.doc"},  // a final lone "+" adds nothing
        {{"arc", "*.DOC"}, "*.doc"},
        {{"arc", "*.doc", "+", "{-k}"}, "*.doc+{-k}"},  // taken as it stands, not as a group
    };
    for (const auto& [args, mask] : cases) {
        SCOPED_TRACE(mask);
        const BuilderSettings s = Parse(args).Settings;
        EXPECT_EQ(s.FileMask, mask);
        EXPECT_EQ(s.SourceDir, Cwd + "/");
        // HeaderPath is always SourceDir followed by the mask.
        EXPECT_EQ(s.HeaderPath, Cwd + "/" + mask);
    }
}

// SourceDir comes from the first mask word's directory part; later words contribute only their
// last component, so "other/" is dropped.
TEST(ParseCommandLine, LaterArgumentsBringOnlyTheirLastComponent) {
    // What the shell makes of: vexo arc docs/*.txt
    const BuilderSettings s = Parse({"arc", "docs/a.txt", "docs/b.txt", "other/c.txt"}).Settings;
    EXPECT_EQ(s.SourceDir, Cwd + "/docs/");
    EXPECT_EQ(s.FileMask, "a.txt+b.txt+c.txt");
    EXPECT_EQ(Parse({"arc", "docs/a.txt", "+", "x/b.txt", ";y/c.txt"}).Settings.FileMask, "a.txt+b.txt;c.txt");
}

// MaskTexts hold each mask word's last component as typed, case kept, while FileMask is the
// lower-cased join. The texts keep names whose blanks, "+" or ";" would be ambiguous inside the
// joined mask. A lone joiner adds no text, and "+*.c" keeps its leading "+".
TEST(ParseCommandLine, MaskTextsOneForEachArgument) {
    const std::set<std::string> dirs = {Cwd + "/docs"};
    struct Case {
        std::vector<std::string> Arguments;
        std::vector<std::string> Texts;
        std::string FileMask;
    };
    const std::vector<Case> cases = {
        // What the shell makes of docs/*.txt: whole names, blanks and all.
        {{"arc", "docs/a.txt", "docs/c++.txt", "docs/my notes.txt", "docs/x;y.txt"},
         {"a.txt", "c++.txt", "my notes.txt", "x;y.txt"},
         "a.txt+c++.txt+my notes.txt+x;y.txt"},
        {{"arc", "docs/My Notes.txt"}, {"My Notes.txt"}, "my notes.txt"},  // the text keeps its case
        {{"arc", "*.doc+*.txt"}, {"*.doc+*.txt"}, "*.doc+*.txt"},
        {{"arc", "*.doc", "+", "x/*.txt", "+*.c", ";y/*.h", "+"},
         {"*.doc", "*.txt", "+*.c", ";*.h"},
         "*.doc+*.txt+*.c;*.h"},
        {{"arc"}, {"*.*"}, "*.*"},
        {{"arc", "docs"}, {"*.*"}, "*.*"},
        {{"arc", "docs/"}, {"*.*"}, "*.*"},
        {{"arc", "docs/", "b.txt"}, {"b.txt"}, "+b.txt"},
        {{"arc", "docs", "b.txt"}, {"docs", "b.txt"}, "docs+b.txt"},  // joined, docs is no directory
        {{"arc", "README.TXT"}, {"README.TXT"}, "readme.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FileMask);
        const BuilderSettings s = Parse(c.Arguments, dirs).Settings;
        EXPECT_EQ(s.MaskTexts, c.Texts);
        EXPECT_EQ(s.FileMask, c.FileMask);
    }
}

// A lone second word that names a directory becomes SourceDir with a trailing "/" and the mask
// "*.*". A word already ending in "/" skips the directory hook, and a word that is not a directory
// becomes the mask.
TEST(ParseCommandLine, DirectoryAsSecondArgument) {
    const std::set<std::string> dirs = {Cwd + "/docs", "/srv/My Files"};
    BuilderSettings s = Parse({"arc", "docs"}, dirs).Settings;
    EXPECT_EQ(s.SourceDir, Cwd + "/docs/");
    EXPECT_EQ(s.FileMask, "*.*");
    EXPECT_EQ(s.HeaderPath, Cwd + "/docs/*.*");

    s = Parse({"arc", "/srv/My Files"}, dirs).Settings;
    EXPECT_EQ(s.SourceDir, "/srv/My Files/");
    s = Parse({"arc", "docs/"}).Settings;  // a trailing "/" needs no test
    EXPECT_EQ(s.SourceDir, Cwd + "/docs/");
    s = Parse({"arc", "nodir"}).Settings;  // not a directory: a mask
    EXPECT_EQ(s.SourceDir, Cwd + "/");
    EXPECT_EQ(s.FileMask, "nodir");
    s = Parse({"arc", "Docs/*.TXT"}, dirs).Settings;
    // Only the mask part is lower-cased; the directory part keeps its case because the file system
    // tells the two apart.
    EXPECT_EQ(s.SourceDir, Cwd + "/Docs/");  // the directory keeps its case
    EXPECT_EQ(s.FileMask, "*.txt");
}

// With no clock option, the 12-hour picture "hh:mmt" follows the country's Clock12. "-12" and
// "-24" override the country, and within one word the later pair wins. "-21" is no pair and leaves
// the country style. The country's time separator is copied into Separators.
TEST(ParseCommandLine, ClockOptionsAgainstTheCountry) {
    CountrySettings clock24;
    CountrySettings clock12;
    clock12.Clock12 = true;
    EXPECT_EQ(Parse({"arc"}, {}, clock24).Settings.TimePicture, "hh:mm");
    EXPECT_EQ(Parse({"arc"}, {}, clock12).Settings.TimePicture, "hh:mmt");
    EXPECT_EQ(Parse({"-12", "arc"}, {}, clock24).Settings.TimePicture, "hh:mmt");
    EXPECT_EQ(Parse({"-24", "arc"}, {}, clock12).Settings.TimePicture, "hh:mm");
    EXPECT_EQ(Parse({"-24", "-12", "arc"}, {}, clock24).Settings.TimePicture, "hh:mmt");
    EXPECT_EQ(Parse({"-1224", "arc"}, {}, clock12).Settings.ClockStyle,
              ClockStyleValue::Hours24);  // the later pair wins
    EXPECT_EQ(Parse({"-21", "arc"}, {}, clock12).Settings.ClockStyle, ClockStyleValue::Country);

    CountrySettings dotted;
    dotted.TimeSeparator = ".";
    EXPECT_EQ(Parse({"arc"}, {}, dotted).Separators.TimeSeparator, ".");
}

}  // namespace
