#pragma once
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

// A fresh scratch tree for one test, removed with everything in it:
//   work/     the directory vexo lists (and where it runs)
//   temp/     TEMP
//   fakebin/  a recording pkzip (put first on PATH to use it)
//   record/   what the recording pkzip was given
class VexoScratch {
public:
    VexoScratch();
    VexoScratch(const VexoScratch&) = delete;
    VexoScratch& operator=(const VexoScratch&) = delete;

private:
    ScratchDir Dir;  // made first: the paths below lie in it

public:
    std::string Root, Work, Temp, FakeBin, Record;

    // Five files, two of them described, one with an 'A' field:
    //   a.c, notes.txt ("Meeting notes", 'A' field "alt notes"),
    //   readme.txt ("Read me first"), report.doc ("The yearly report"), xray.bin.
    void FiveFiles();
    // A pkzip that writes the words it got to record/args, a copy of its
    // list file to record/list, standard input to record/comments and a
    // copy of the member file (the list's last line, when it names one) to
    // record/member, prints printed and exits with status.
    void FakePkzip(int status = 0, const std::string& printed = "");
    // Puts vexo and its help library into dir (ending in "/") and returns
    // the program's path there: vexo runs the pkzip beside it, so a copy in
    // FakeBin runs the recording pkzip. The constructor puts one there.
    std::string VexoIn(const std::string& dir) const;
    // The vexo that runs the pkzip on pathFirst's side: the built one for
    // BinDir(), else a copy in pathFirst.
    std::string VexoFor(const std::string& pathFirst) const;
    // The environment for a run: TEMP, COMSPEC, and PATH with pathFirst in front.
    std::map<std::string, std::string> Environment(const std::string& pathFirst) const;
};

// Starts argv[0] in dir with exactly environment, standard input from
// /dev/null and standard output and error into outputFile. Its pid, or -1.
int StartInBackground(const std::vector<std::string>& argv,
                      const std::string& dir,
                      const std::map<std::string, std::string>& environment,
                      const std::string& outputFile);
// Waits for a process started so; its wait status, or -1 when it had to be
// killed after a generous timeout.
int WaitForEnd(int pid);
// Waits until the signal sent to pid is no longer pending there: it has
// been handled, or has ended the process. False on timeout.
bool WaitSignalDelivered(int pid, int signal);
// Waits until path exists. False on timeout.
bool WaitForFile(const std::string& path);
