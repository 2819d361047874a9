#pragma once
#include <functional>
#include <string>
#include <vector>

// What one pkunzip command line asks for.
struct UnzipCommand {
    bool Overwrite = false;            // -o
    bool RecreateDirectories = false;  // -d
    bool ToStandardOutput = false;     // -c or -p
    bool HasPassword = false;          // -s<password>
    std::string Password;
    bool ShowHelp = false;     // -h, -?, --help
    bool ShowVersion = false;  // --version

    std::string ArchiveName;
    std::string TargetDir = ".";
    std::vector<std::string> ListFiles;  // "@name" words, in order
    std::vector<std::string> Names;      // member names or patterns, in order
};

// Reads argv[1..] into command. Each word is one option; options stand before
// the archive name. The plain word after the archive is the target directory
// when isDirectory holds for it or it ends in "/", otherwise the first member
// name. Returns false with a message naming the wrong word in problem.
[[nodiscard]] bool ParseUnzipArguments(const std::vector<std::string>& args,
                                       const std::function<bool(const std::string&)>& isDirectory,
                                       UnzipCommand& command,
                                       std::string& problem);

// The --help text, with the exit codes.
std::string UnzipUsageText();
