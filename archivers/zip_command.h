#pragma once
#include <string>
#include <vector>

// What one pkzip command line asks for.
struct ZipCommand {
    enum class JobKind { Add, Delete };
    // -e letters: x maximal, n normal, f fast, s super-fast, 0 stored.
    enum class CompressionKind { Maximal, Normal, Fast, SuperFast, Stored };

    JobKind Job = JobKind::Add;
    bool CommentsFromInput = false;  // -c (-ac)
    bool MoveFiles = false;          // -m
    CompressionKind Compression = CompressionKind::Normal;
    bool KeepArchiveDate = false;        // -k
    bool ArchiveDateFromNewest = false;  // -o
    bool Encrypt = false;                // -s<password>
    std::string Password;
    std::string TempDirectory;  // -b<dir>: accepted, see ZipUsageText
    bool ShowHelp = false;      // -h, -?, --help
    bool ShowVersion = false;   // --version

    std::string ArchiveName;
    std::vector<std::string> ListFiles;  // "@name" words, in order
    std::vector<std::string> Names;      // further words, in order
};

// Reads argv[1..] into command. Each word is one option, except that "-ac"
// is -a with -c. Options stand before the archive name; after it every word
// is a name or an "@" list file. Option letters are case-blind; the text
// after -s and -b is kept as typed. Returns false with a message naming the
// wrong word in problem.
[[nodiscard]] bool ParseZipArguments(const std::vector<std::string>& args, ZipCommand& command, std::string& problem);

// The --help text, with the exit codes.
std::string ZipUsageText();
