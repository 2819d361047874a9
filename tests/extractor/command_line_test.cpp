/*
 * Checks ParseCommandLine, which turns the program's words into ExtractorSettings: what is
 * requested, the archive and target paths, the member patterns, option flags, the date and time
 * pictures, and the option words kept between braces. Parse fixes the working directory and
 * answers the directory test from a set of paths, so whether a word names a directory is decided
 * without looking at the disk.
 */
#include <gtest/gtest.h>

#include <set>
#include "extractor/command_line.h"

namespace {

const std::string Cwd = "/home/u/work";
const CountrySettings Us12{0, "/", ":", true, true};

ExtractorSettings Parse(const std::vector<std::string>& args,
                        const std::set<std::string>& directories = {},
                        const CountrySettings& country = {}) {
    PictureSeparators separators;
    // A path counts as a directory only if it appears in the set exactly as asked.
    return ParseCommandLine(
        args, Cwd, [&](const std::string& path) { return directories.count(path) > 0; }, country, separators);
}

TEST(ParseCommandLine, RequestsBesidesARun) {
    // Words starting with "--" are not read as letter options. Only --help and --version are
    // known; anything else gives Usage and, as checked for --name, is kept in UnknownWord.
    const std::vector<std::pair<std::vector<std::string>, CommandRequest>> cases = {
        {{}, CommandRequest::Usage},
        {{"x", "-?"}, CommandRequest::Usage},
        {{"-h", "x"}, CommandRequest::Usage},
        {{"-a?", "--version"}, CommandRequest::Usage},  // later words are not read
        {{"--help"}, CommandRequest::PlainHelp},
        {{"x", "--version"}, CommandRequest::Version},
        {{"x", "--name"}, CommandRequest::Usage},  // not -n -a -m -e: no move
        {{"x", "--"}, CommandRequest::Usage},
        {{"x"}, CommandRequest::Run},
        {{"-a"}, CommandRequest::Run},  // options alone: a run without an archive name
    };
    for (const auto& [args, request] : cases) {
        SCOPED_TRACE(args.empty() ? std::string("(none)") : args.back());
        const ExtractorSettings s = Parse(args);
        EXPECT_EQ(s.Request, request);
        EXPECT_FALSE(s.MoveMembers);
    }
    EXPECT_EQ(Parse({"x", "--name"}).UnknownWord, "--name");
    EXPECT_EQ(Parse({"-a"}).ArchiveName, "");
}

TEST(ParseCommandLine, ArchiveTargetAndPatterns) {
    struct Case {
        std::vector<std::string> Args;
        std::string Archive, Target, Patterns;
    };
    const std::set<std::string> dirs = {"sub", "/x", Cwd + "/docs"};
    // "data" gains .zip and "data.arc" keeps its extension. "x." gets .zip after the dot, so a
    // trailing dot does not count as an extension. A following word that is a known directory
    // becomes the target with a trailing slash; otherwise it is a pattern and the target stays the
    // working directory. Pattern words are joined with "+", a lone "+" is dropped, and a word
    // starting with ";" brings its own separator.
    const std::vector<Case> cases = {
        {{"data"}, Cwd + "/data.zip", Cwd + "/", "*.*"},
        {{"data.arc"}, Cwd + "/data.arc", Cwd + "/", "*.*"},
        {{"x."}, Cwd + "/x..zip", Cwd + "/", "*.*"},
        {{"/tmp/Arc"}, "/tmp/Arc.zip", Cwd + "/", "*.*"},  // an absolute path, case kept
        {{"a.zip", "sub"}, Cwd + "/a.zip", Cwd + "/sub/", "*.*"},
        {{"a.zip", "nosub"}, Cwd + "/a.zip", Cwd + "/", "nosub"},
        {{"a.zip", "*.txt", "*.doc"}, Cwd + "/a.zip", Cwd + "/", "*.txt+*.doc"},
        {{"a.zip", "*.txt", "+", "*.doc"}, Cwd + "/a.zip", Cwd + "/", "*.txt+*.doc"},
        {{"a.zip", "/x", "*.txt", ";*.doc"}, Cwd + "/a.zip", "/x/", "*.txt;*.doc"},
        {{"a.zip", "/x", "*.TXT"}, Cwd + "/a.zip", "/x/", "*.TXT"},
        // What the shell made of an unquoted pattern: names alone.
        {{"a.zip", "/x", "docs/a.txt", "docs/b.txt", "+docs/c.txt"}, Cwd + "/a.zip", "/x/", "a.txt+b.txt+c.txt"},
        // A directory as the member specification lists everything.
        {{"a.zip", "/x", "docs"}, Cwd + "/a.zip", "/x/", "*.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.back());
        const ExtractorSettings s = Parse(c.Args, dirs);
        EXPECT_EQ(s.ArchiveName, c.Archive);
        EXPECT_EQ(s.TargetDir, c.Target);
        EXPECT_EQ(s.MemberPatterns, c.Patterns);
    }
}

TEST(ParseCommandLine, OptionLetters) {
    // The letter after o is taken as its sort argument, so -od sets no deletion while -do does.
    ExtractorSettings s = Parse({"a.zip", "-od"});
    EXPECT_FALSE(s.DeleteMembers);  // a sort option, no effect
    s = Parse({"a.zip", "-do"});
    EXPECT_TRUE(s.DeleteMembers);
    // Options may come before the archive name, and -d together with -m gives a move rather than a
    // deletion.
    s = Parse({"-d", "a.zip", "-m"});
    EXPECT_TRUE(s.MoveMembers);
    EXPECT_FALSE(s.DeleteMembers);  // -d with -m is a move
    s = Parse({"-AM", "a.zip"});
    EXPECT_TRUE(s.MarkAll && s.MoveMembers);
    // Of -12 and -24 the last one counts. With neither, the country decides between hh:mmt and
    // hh:mm.
    EXPECT_EQ(Parse({"a.zip", "-24", "-12"}).TimePicture, "hh:mmt");
    EXPECT_EQ(Parse({"a.zip", "-12", "-24"}, {}, Us12).TimePicture, "hh:mm");
    EXPECT_EQ(Parse({"a.zip"}, {}, Us12).TimePicture, "hh:mmt");
    EXPECT_EQ(Parse({"a.zip"}).TimePicture, "hh:mm");
    EXPECT_EQ(Parse({"a.zip"}, {}, Us12).DatePicture, "mm/dd/yy");
}

TEST(ParseCommandLine, BraceGroups) {
    struct Case {
        std::vector<std::string> Args;
        std::string Options;
        std::vector<std::string> Words;
        bool NoDiskOutput;
    };
    // Each brace group gives its words and an option string with a blank on each side of every
    // word. A later group is placed before an earlier one, hence " -q  -s ". NoDiskOutput is set
    // by -c, or by -s coming before -p. Words such as -x and "/s" are dropped, -sKey is kept
    // whole, and a group that is never closed runs to the last word.
    const std::vector<Case> cases = {
        {{"a.zip", "{-s", "-p}"}, " -s -p ", {"-s", "-p"}, true},
        {{"a.zip", "{-p", "-s}"}, " -p -s ", {"-p", "-s"}, false},
        {{"a.zip", "{-c}"}, " -c ", {"-c"}, true},
        {{"a.zip", "{-x}"}, " ", {}, false},
        {{"a.zip", "{-s}", "{-q}"}, " -q  -s ", {"-q", "-s"}, false},
        {{"a.zip", "{-sKey}"}, " -sKey ", {"-sKey"}, false},
        {{"a.zip", "{/s}"}, " ", {}, false},                       // "/" begins a path, not an option
        {{"a.zip", "{-3", "-q"}, " -3 -q ", {"-3", "-q"}, false},  // never closed: ends with the last word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args[1]);
        const ExtractorSettings s = Parse(c.Args);
        EXPECT_EQ(s.UnzipOptions, c.Options);
        EXPECT_EQ(s.UnzipOptionWords, c.Words);
        EXPECT_EQ(s.NoDiskOutput, c.NoDiskOutput);
        // Brace words never become the archive name or a pattern.
        EXPECT_EQ(s.ArchiveName, Cwd + "/a.zip");
        EXPECT_EQ(s.MemberPatterns, "*.*");
    }
}

}  // namespace
