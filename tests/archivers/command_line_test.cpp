/*
 * Checks how the pkzip and pkunzip command lines are parsed into ZipCommand and UnzipCommand,
 * using the word orders the calling programs send and the usage errors each parser must name.
 * ParseZip and ParseUnzip expect success and return the parsed command, while ZipProblem expects
 * failure and returns the message. A last test checks that every libzip error code maps to the
 * exit status it is given.
 */
#include <gtest/gtest.h>

#include "archivers/unzip_command.h"
#include "archivers/zip_command.h"
#include "archivers/zip_handle.h"

namespace {

// EXPECT rather than ASSERT lets the test go on with whatever the parser left in command, and the
// problem text is printed on failure.
ZipCommand ParseZip(const std::vector<std::string>& args) {
    ZipCommand command;
    std::string problem;
    EXPECT_TRUE(ParseZipArguments(args, command, problem)) << problem;
    return command;
}

// Returns the message so callers can check that it names the word at fault.
std::string ZipProblem(const std::vector<std::string>& args) {
    ZipCommand command;
    std::string problem;
    EXPECT_FALSE(ParseZipArguments(args, command, problem));
    return problem;
}

// "-sPass Word" shows that the password is the rest of the word, space included. "-3" and "-!"
// must be accepted even though no field here is checked for them. "-EX" is upper case and still
// gives Maximal.
TEST(ZipCommandLine, CallerWordsAsTheBuilderSendsThem) {
    // Brace-group words come first, then "-m", "-ac", the archive and the list.
    ZipCommand command = ParseZip(
        {"-k", "-EX", "-sPass Word", "-3", "-!", "-q", "-b/tmp", "-m", "-ac", "/w/Arc.zip", "@/t/ziptmp1.tmp"});
    EXPECT_EQ(command.Job, ZipCommand::JobKind::Add);
    EXPECT_TRUE(command.CommentsFromInput);
    EXPECT_TRUE(command.MoveFiles);
    EXPECT_TRUE(command.KeepArchiveDate);
    EXPECT_EQ(command.Compression, ZipCommand::CompressionKind::Maximal);
    EXPECT_TRUE(command.Encrypt);
    EXPECT_EQ(command.Password, "Pass Word");
    EXPECT_EQ(command.TempDirectory, "/tmp");
    EXPECT_EQ(command.ArchiveName, "/w/Arc.zip");
    EXPECT_EQ(command.ListFiles, std::vector<std::string>{"/t/ziptmp1.tmp"});
    EXPECT_TRUE(command.Names.empty());
}

TEST(ZipCommandLine, CompressionLettersAndDefaults) {
    const std::pair<const char*, ZipCommand::CompressionKind> cases[] = {
        {"-ex", ZipCommand::CompressionKind::Maximal}, {"-en", ZipCommand::CompressionKind::Normal},
        {"-ef", ZipCommand::CompressionKind::Fast},    {"-es", ZipCommand::CompressionKind::SuperFast},
        {"-e0", ZipCommand::CompressionKind::Stored},  {"-e", ZipCommand::CompressionKind::Normal},
    };
    // A bare "-e" also falls back to Normal.
    for (const auto& [word, kind] : cases)
        EXPECT_EQ(ParseZip({word, "a.zip", "x"}).Compression, kind) << word;

    // With no option words, every flag keeps its default.
    ZipCommand plain = ParseZip({"a.zip", "x", "-notanoption", "@l"});
    EXPECT_FALSE(plain.CommentsFromInput);
    EXPECT_FALSE(plain.MoveFiles);
    EXPECT_EQ(plain.Compression, ZipCommand::CompressionKind::Normal);
    // After the archive name every word is a name or a list file.
    EXPECT_EQ(plain.Names, (std::vector<std::string>{"x", "-notanoption"}));
    EXPECT_EQ(plain.ListFiles, std::vector<std::string>{"l"});
}

TEST(ZipCommandLine, DeleteWithNames) {
    // "@list" goes to the list files, so Names holds only the plain word, with its case as given.
    ZipCommand command = ParseZip({"-d", "a.zip", "@list", "One.TXT"});
    EXPECT_EQ(command.Job, ZipCommand::JobKind::Delete);
    EXPECT_EQ(command.Names, std::vector<std::string>{"One.TXT"});
}

TEST(ZipCommandLine, UsageErrorsNameTheWrongWord) {
    // Each line is one reason to refuse: an unknown letter, "-s" or "-b" with no value, "@" with
    // no file name, no archive, an archive with nothing to add, or two options that cannot be
    // combined. In each case the problem must contain the word at fault.
    EXPECT_NE(ZipProblem({"-x", "a.zip", "f"}).find("-x"), std::string::npos);
    EXPECT_NE(ZipProblem({"-am", "a.zip", "f"}).find("-am"), std::string::npos);
    EXPECT_NE(ZipProblem({"-eq", "a.zip", "f"}).find("-eq"), std::string::npos);
    EXPECT_NE(ZipProblem({"-s", "a.zip", "f"}).find("-s"), std::string::npos);
    EXPECT_NE(ZipProblem({"-b", "a.zip", "f"}).find("-b"), std::string::npos);
    EXPECT_NE(ZipProblem({"a.zip", "@"}).find("@"), std::string::npos);
    EXPECT_NE(ZipProblem({"-ac"}).find("archive"), std::string::npos);
    EXPECT_NE(ZipProblem({"a.zip"}).find("a.zip"), std::string::npos);
    EXPECT_NE(ZipProblem({"-d", "-m", "a.zip", "f"}).find("-d"), std::string::npos);
    EXPECT_NE(ZipProblem({"-k", "-o", "a.zip", "f"}).find("-k"), std::string::npos);
}

TEST(ZipCommandLine, HelpNeedsNothingElse) {
    // Help and version parse with no archive or names.
    EXPECT_TRUE(ParseZip({"--help"}).ShowHelp);
    EXPECT_TRUE(ParseZip({"-?"}).ShowHelp);
    EXPECT_TRUE(ParseZip({"--version"}).ShowVersion);
}

TEST(CommandLines, LongWordsOtherThanHelpAndVersionAreUsageErrors) {
    // "--name" would otherwise read as the letters of a group.
    for (const char* word : {"--name", "--", "--HELP", "--move", "--version=1"}) {
        EXPECT_NE(ZipProblem({word, "a.zip", "f"}).find(word), std::string::npos) << word;
        UnzipCommand command;
        std::string problem;
        EXPECT_FALSE(ParseUnzipArguments(
            {word, "a.zip"}, [](const std::string&) { return false; }, command, problem));
        EXPECT_NE(problem.find(word), std::string::npos) << word;
    }
}

UnzipCommand ParseUnzip(const std::vector<std::string>& args, const std::string& existingDir = "") {
    UnzipCommand command;
    std::string problem;
    // Only existingDir counts as a directory. With the default, only an empty path does.
    auto isDirectory = [&existingDir](const std::string& path) { return path == existingDir; };
    EXPECT_TRUE(ParseUnzipArguments(args, isDirectory, command, problem)) << problem;
    return command;
}

TEST(UnzipCommandLine, CallerWordsAsTheExtractorSendsThem) {
    // "-o", then the brace options, the archive, the target and the list.
    UnzipCommand command = ParseUnzip({"-o", "", "-sKey", "-Q", "-3", "/w/data.zip", "/w/", "@/t/TALMER.tmp"});
    EXPECT_TRUE(command.Overwrite);
    EXPECT_TRUE(command.HasPassword);
    EXPECT_EQ(command.Password, "Key");
    EXPECT_FALSE(command.ToStandardOutput);
    EXPECT_FALSE(command.RecreateDirectories);
    EXPECT_EQ(command.ArchiveName, "/w/data.zip");
    EXPECT_EQ(command.TargetDir, "/w/");
    EXPECT_EQ(command.ListFiles, std::vector<std::string>{"/t/TALMER.tmp"});
}

TEST(UnzipCommandLine, SecondWordIsTargetOnlyWhenItIsADirectory) {
    // "readme.txt" is not a directory, so it becomes a name and the target stays ".".
    UnzipCommand named = ParseUnzip({"a.zip", "readme.txt", "b*"});
    EXPECT_EQ(named.TargetDir, ".");
    EXPECT_EQ(named.Names, (std::vector<std::string>{"readme.txt", "b*"}));

    UnzipCommand existing = ParseUnzip({"-d", "-c", "a.zip", "dest", "readme.txt"}, "dest");
    EXPECT_EQ(existing.TargetDir, "dest");
    EXPECT_EQ(existing.Names, std::vector<std::string>{"readme.txt"});
    EXPECT_TRUE(existing.RecreateDirectories);
    EXPECT_TRUE(existing.ToStandardOutput);

    // Only the word right after the archive can be the target.
    UnzipCommand late = ParseUnzip({"-p", "a.zip", "@list", "dest"}, "dest");
    EXPECT_EQ(late.TargetDir, ".");
    EXPECT_EQ(late.Names, std::vector<std::string>{"dest"});
    EXPECT_TRUE(late.ToStandardOutput);
}

TEST(UnzipCommandLine, UsageErrorsNameTheWrongWord) {
    // "-ex" is a pkzip compression word that the unzip parser must refuse, naming it.
    const std::vector<std::vector<std::string>> bad = {{"-x", "a.zip"}, {"-s", "a.zip"}, {"-ex", "a.zip"}};
    for (const auto& args : bad) {
        UnzipCommand command;
        std::string problem;
        EXPECT_FALSE(ParseUnzipArguments(
            args, [](const std::string&) { return false; }, command, problem));
        EXPECT_NE(problem.find(args[0]), std::string::npos) << problem;
    }
    UnzipCommand command;
    std::string problem;
    // An option with no archive after it is a usage error.
    EXPECT_FALSE(ParseUnzipArguments(
        {"-o"}, [](const std::string&) { return false; }, command, problem));
}

TEST(ZipErrors, EachMapsToTheStatusTheManualGivesIt) {
    // Codes are grouped by the exit status they must give. The unknown code 999 must fall into
    // status 6.
    const std::pair<int, std::vector<int>> statuses[] = {
        {0, {ZIP_ER_OK}},
        {3, {ZIP_ER_NOENT, ZIP_ER_OPEN}},
        {4,
         {ZIP_ER_MULTIDISK, ZIP_ER_SEEK, ZIP_ER_READ, ZIP_ER_CRC, ZIP_ER_ZLIB, ZIP_ER_COMPNOTSUPP, ZIP_ER_EOF,
          ZIP_ER_INVAL, ZIP_ER_NOZIP, ZIP_ER_INCONS, ZIP_ER_ENCRNOTSUPP, ZIP_ER_OPNOTSUPP, ZIP_ER_TELL,
          ZIP_ER_COMPRESSED_DATA}},
        {5, {ZIP_ER_NOPASSWD, ZIP_ER_WRONGPASSWD}},
        {6,
         {ZIP_ER_RENAME, ZIP_ER_CLOSE, ZIP_ER_WRITE, ZIP_ER_ZIPCLOSED, ZIP_ER_EXISTS, ZIP_ER_TMPOPEN, ZIP_ER_MEMORY,
          ZIP_ER_CHANGED, ZIP_ER_INTERNAL, ZIP_ER_REMOVE, ZIP_ER_DELETED, ZIP_ER_RDONLY, ZIP_ER_INUSE, ZIP_ER_CANCELLED,
          999}},
    };
    int covered = 0;
    for (const auto& [status, errors] : statuses) {
        for (int error : errors) {
            EXPECT_EQ(ExitCodeForZipError(error), status) << ZipErrorText(error);
            // Only codes libzip defines, from 0 through ZIP_ER_CANCELLED, are counted, so 999 adds
            // nothing.
            covered += error <= ZIP_ER_CANCELLED ? 1 : 0;
        }
    }
    EXPECT_EQ(covered, ZIP_ER_CANCELLED + 1);  // every code libzip 1.7 knows
}

}  // namespace
