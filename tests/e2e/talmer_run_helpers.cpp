/*
 * Builds and drives the scratch tree for one talmer test. The constructor makes the directories
 * and copies talmer and its help file into bin/. A test then picks RealArchivers or
 * RecordingArchivers, fills src/ with Source, builds the archive with Archive and runs talmer
 * through Run, reading results back with Members and Recorded. All paths end in "/" so that names
 * can be joined by plain concatenation.
 */
#include "talmer_run_helpers.h"

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

// Dir is built before this body runs, so Root already names an existing directory. copy_file
// without options throws if the target exists, which cannot happen in a fresh tree.
TalmerScratch::TalmerScratch() {
    Root = Dir.Path();
    Bin = Root + "bin/";
    Src = Root + "src/";
    Work = Root + "work/";
    Dest = Root + "dest/";
    Temp = Root + "temp/";
    Record = Root + "record/";
    for (const std::string& dir : {Bin, Src, Work, Dest, Temp, Record})
        fs::create_directory(dir);
    fs::copy_file(BinDir() + "/talmer", Bin + "talmer");
    fs::copy_file(BinDir() + "/talmer.hlp", Bin + "talmer.hlp");
}

void TalmerScratch::RealArchivers() {
    // overwrite_existing lets this replace recording scripts that were written earlier.
    for (const char* name : {"pkunzip", "pkzip"})
        fs::copy_file(BinDir() + "/" + name, Bin + name, fs::copy_options::overwrite_existing);
}

void TalmerScratch::RecordingArchivers(int unzipStatus, int zipStatus) {
    for (const auto& [name, status] : {std::pair<std::string, int>{"pkunzip", unzipStatus}, {"pkzip", zipStatus}}) {
        // The script writes each of its words on its own line to <name>.args. For each word
        // starting with @, it appends the file named after the @ to <name>.lists, then exits with
        // the given status.
        const std::string body =
            "#!/bin/sh\n"
            "rec=" +
            ShellQuote(Record + name) +
            "\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$rec.args\"; done\n"
            "for a in \"$@\"; do case $a in @*) cat \"${a#@}\" >> \"$rec.lists\";; esac; done\n"
            "exit " +
            std::to_string(status) + "\n";
        // Any earlier program is removed so that the script is written as a new file.
        if (Exists(Bin + name))
            fs::remove(Bin + name);
        WriteFile(Bin + name, body);
        // owner_all (0700) makes the script executable.
        fs::permissions(Bin + name, fs::perms::owner_all);
    }
}

void TalmerScratch::Source(const std::string& name,
                           const std::string& content,
                           int year,
                           int month,
                           int day,
                           int hour,
                           int minute) {
    WriteFile(Src + name, content);
    SetLocalTime(Src + name, year, month, day, hour, minute);
}

void TalmerScratch::Archive(const std::vector<std::pair<std::string, std::string>>& namesAndComments,
                            const std::string& archive) {
    // pkzip runs in src/, so member names are stored without that prefix; the comments go on
    // standard input, one line per name and in name order.
    std::vector<std::string> argv{BinDir() + "/pkzip", "-ac", Work + archive};
    std::string comments;
    for (const auto& [name, comment] : namesAndComments) {
        argv.push_back(name);
        comments += comment + "\n";
    }
    const RunResult made = RunIn(Src, argv, comments);
    // A failed build throws, so the test ends before talmer could run against a missing archive.
    if (made.Status != 0)
        throw std::runtime_error("pkzip failed: " + made.Out + made.Err);
}

std::vector<std::string> TalmerScratch::Members(const std::string& archive) const {
    // zipinfo -1 prints one member name per line in archive order; if it prints nothing, the list
    // is empty.
    const RunResult listed = RunShell("zipinfo -1 " + ShellQuote(Work + archive));
    std::vector<std::string> names;
    std::istringstream lines(listed.Out);
    std::string line;
    while (std::getline(lines, line))
        names.push_back(line);
    return names;
}

std::map<std::string, std::string> TalmerScratch::Environment() const {
    // PATH leaves out bin/, so talmer can find the archivers only beside itself.
    return {{"TEMP", Temp}, {"PATH", "/usr/bin:/bin"}};
}

// env -i clears the inherited environment, leaving only TEMP, PATH and LANG. The arguments are
// pasted unquoted, so the caller controls shell quoting.
RunResult TalmerScratch::Run(const std::string& arguments) const {
    std::string env;
    for (const auto& [name, value] : Environment())
        env += " " + name + "=" + ShellQuote(value);
    // Standard error is marked so that the two streams can be told apart.
    const RunResult result = RunShell("cd " + ShellQuote(Work) + " && env -i" + env + " LANG=C.UTF-8 " +
                                      ShellQuote(Bin + "talmer") + " " + arguments + " </dev/null");
    return result;
}
