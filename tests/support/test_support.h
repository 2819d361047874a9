#pragma once
// Helpers that the test programs of every folder share: scratch directories,
// whole-file reading and writing, file times, and running programs and shell
// lines with their output collected.
#include <sys/types.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "services/program_exit.h"

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes (permissions a test took away are
// given back first, so that everything can go).
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The directory, ending in "/".
    const std::string& Path() const { return Dir; }
    // The path of name inside the directory.
    std::string operator/(const std::string& name) const { return Dir + name; }

    // Writes a file in the directory with exactly those bytes and mode; its path.
    std::string Write(const std::string& name, const std::string& content, mode_t mode = 0644) const;
    // A shell script that can be run; its path.
    std::string WriteScript(const std::string& name, const std::string& body) const;
    // Makes the directory name (with its parents) inside; its path.
    std::string MakeDirectory(const std::string& name) const;

private:
    std::string Dir;
};

// Whole files, byte for byte. WriteFile throws when it cannot write;
// ReadFile gives "" for a file it cannot read.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// True when path names anything, a dangling symlink too.
bool Exists(const std::string& path);
// The names in dir, sorted (hidden ones too).
std::vector<std::string> NamesIn(const std::string& dir);
// Every name in dir, recursively, relative to dir, sorted.
std::vector<std::string> ListTree(const std::string& dir);

// The file's modification time in seconds since 1970.
std::int64_t FileTime(const std::string& path);
void SetFileTime(const std::string& path, std::int64_t seconds);
// Sets the file's modification time to the given local time.
void SetLocalTime(const std::string& path, int year, int month, int day, int hour, int minute);

// A directory in which creating a file fails with "access denied": a new
// subdirectory of parent (ending in "/") without write permission, or for
// root (who may write anywhere) a system directory that refuses it; "" when
// there is none.
std::string AccessDeniedDir(const std::string& parent);

// The exit code that fn ends the program with; -1 when it returns.
int ExitCodeOf(const std::function<void()>& fn);
// The whole exit that fn ends the program with; code -1 when it returns.
ProgramExit ExitOf(const std::function<void()>& fn);

// Quotes text as one word for /bin/sh.
std::string ShellQuote(const std::string& text);

struct RunResult {
    int Status = -1;  // exit status; 128 + signal after a signal
    std::string Out;  // standard output
    std::string Err;  // standard error
};
// Runs script through /bin/sh -c with input on standard input and collects
// both output streams.
RunResult RunShell(const std::string& script, const std::string& input = "");
// Runs argv in workDir the same way. The program is argv[0] as given (a
// full path or a name on PATH).
RunResult RunIn(const std::string& workDir, const std::vector<std::string>& argv, const std::string& input = "");

// The folder where the programs and help libraries are built, and the
// source tree (neither ends in "/").
std::string BinDir();
std::string SourceDir();

// Changes the current directory for one test and goes back afterwards.
class CurrentDirectoryChange {
public:
    explicit CurrentDirectoryChange(const std::string& dir);
    ~CurrentDirectoryChange();
    CurrentDirectoryChange(const CurrentDirectoryChange&) = delete;
    CurrentDirectoryChange& operator=(const CurrentDirectoryChange&) = delete;

private:
    std::filesystem::path Saved;
};

// Sets (or with nullptr unsets) an environment variable for one test and
// restores it afterwards.
class EnvironmentChange {
public:
    EnvironmentChange(const std::string& name, const char* value);
    ~EnvironmentChange();
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;

private:
    std::string Name;
    bool HadValue = false;
    std::string OldValue;
};
