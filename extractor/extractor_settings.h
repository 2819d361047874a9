#pragma once
#include <string>
#include <vector>

// Which clock the listing's times use.
enum class ClockStyle {
    Country,  // the country's clock
    Hour24,   // "-24"
    Hour12,   // "-12"
};

// What the command line asks for besides a run.
enum class CommandRequest {
    Run,
    Usage,      // no arguments, "-?", "-h" or an unknown "--" word: the help pages, then the version box
    PlainHelp,  // "--help": the usage help as plain text, exit code 0
    Version,    // "--version": the version line, exit code 0
};

// The command line, read once and only read afterwards.
struct ExtractorSettings {
    CommandRequest Request = CommandRequest::Run;
    std::string UnknownWord;  // the "--" word that made the command line a usage error

    std::string ArchiveName;  // full path; "" when the command line names none
    std::string TargetDir;    // full path ending in "/"
    std::string MemberPatterns = "*.*";
    std::string UnzipOptions;                   // the brace groups' options, each after a blank
    std::vector<std::string> UnzipOptionWords;  // the same, one word each, for the argument vector
    bool MarkAll = false;
    bool DeleteMembers = false;
    bool MoveMembers = false;
    ClockStyle Clock = ClockStyle::Country;
    bool NoDiskOutput = false;
    std::string DatePicture;  // the country's date picture for the listing
    std::string TimePicture;
};
