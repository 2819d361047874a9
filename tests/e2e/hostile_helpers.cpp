/*
 * Helpers for running the real programs on hostile input and judging what they did. TreeOutside
 * snapshots a directory tree as a map from relative name to content, so snapshots taken before and
 * after a run can be compared with ==. RunWithin builds one shell command that enters the work
 * directory, clears the environment and applies a time limit. EndedByItself, ExpectRefusedCleanly
 * and ExpectNoControlBytes turn a RunResult into gtest expectations, and PrintOutcome writes a
 * one-line summary to standard output.
 */
#include "hostile_helpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>

std::map<std::string, std::string> TreeOutside(const std::string& root, const std::vector<std::string>& skipped) {
    std::map<std::string, std::string> tree;
    namespace fs = std::filesystem;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string name = fs::relative(it->path(), root).string();
        // Directories get a trailing "/" so that a skipped prefix such as "work/" matches the
        // directory itself; a symlink to a directory gets no slash and is not descended into.
        if (it->is_directory() && !it->is_symlink())
            name += "/";
        bool skip = false;
        for (const std::string& prefix : skipped)
            skip = skip || name.rfind(prefix, 0) == 0;
        if (skip) {
            // Stopping recursion here keeps the walk out of a skipped directory, so nothing below
            // it is listed or read.
            if (it->is_directory() && !it->is_symlink())
                it.disable_recursion_pending();
            continue;
        }
        // Symlinks and other non-regular entries are recorded by name with an empty value, so a
        // link's target is never read.
        if (!it->is_regular_file() || it->is_symlink()) {
            tree[name] = "";
        } else if (it->file_size() <= 1 << 20) {
            tree[name] = ReadFile(it->path().string());
        } else {
            // Large files (the program copies) by size and time: reading them
            // each time would make the suite slow under the sanitizers.
            tree[name] = std::to_string(it->file_size()) + " bytes, time " +
                         std::to_string(it->last_write_time().time_since_epoch().count());
        }
    }
    return tree;
}

RunResult RunWithin(const std::string& workDir,
                    const std::map<std::string, std::string>& environment,
                    const std::string& program,
                    const std::string& arguments,
                    int seconds) {
    std::string env;
    for (const auto& [name, value] : environment)
        env += " " + name + "=" + ShellQuote(value);
    // timeout sends TERM after the given seconds and KILL five seconds later, and exec lets it
    // replace the shell. env -i drops the inherited environment, so only the given names and LANG
    // reach the program. The arguments are pasted unquoted, which leaves shell quoting to the
    // caller.
    return RunShell("cd " + ShellQuote(workDir) + " && exec timeout -k 5 " + std::to_string(seconds) + " env -i" + env +
                    " LANG=C.UTF-8 " + ShellQuote(program) + " " + arguments + " </dev/null");
}

bool EndedByItself(int status) {
    // 150 and 152 are program codes of their own; these are crashes and kills.
    for (const int signal : {SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGKILL, SIGSEGV, SIGTERM})
        if (status == 128 + signal)
            return false;
    // A negative status and 124, the code timeout gives when the limit runs out, also count as not
    // ending by itself. For example SIGSEGV (11) gives 139 and returns false, while 1 or 150
    // returns true.
    return status >= 0 && status != 124;
}

void ExpectRefusedCleanly(const RunResult& result) {
    EXPECT_NE(result.Status, 0) << result.Out << result.Err;
    EXPECT_TRUE(EndedByItself(result.Status)) << "status " << result.Status << "\n" << result.Out << result.Err;
    EXPECT_NE(result.Out + result.Err, "") << "a failure without a line";
}

void ExpectNoControlBytes(const RunResult& result) {
    for (const std::string* text : {&result.Out, &result.Err})
        for (const char c : *text) {
            const auto byte = static_cast<unsigned char>(c);
            // Bytes from 0x80 up pass, so UTF-8 text is allowed; ESC (0x1B) or DEL (0x7F) fail,
            // and each offending byte is reported as its own failure.
            EXPECT_FALSE((byte < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\a') || byte == 0x7F)
                << "control byte " << static_cast<int>(byte) << " in:\n"
                << *text;
        }
}

void PrintOutcome(const std::string& what, const RunResult& result) {
    const std::string text = result.Out + result.Err;
    // With no newline, find gives npos and the whole text is taken; bytes below 0x20 become '?'
    // and only the first 100 bytes are printed.
    std::string first = text.substr(0, text.find('\n'));
    for (char& c : first)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    std::printf("[ outcome  ] %s: %d, %s\n", what.c_str(), result.Status, first.substr(0, 100).c_str());
}
