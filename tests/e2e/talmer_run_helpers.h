#pragma once
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

// A fresh scratch tree for one talmer test, removed with everything in it:
//   bin/     a copy of talmer with its help file (a copy finds the programs
//            beside it first), and the pkunzip and pkzip it is to find
//   src/     files to put into archives
//   work/    where talmer runs and the archive lies
//   dest/    the target directory
//   temp/    TEMP
//   record/  what recording programs were given
class TalmerScratch {
public:
    TalmerScratch();
    TalmerScratch(const TalmerScratch&) = delete;
    TalmerScratch& operator=(const TalmerScratch&) = delete;

private:
    ScratchDir Dir;  // made first: the paths below lie in it

public:
    std::string Root, Bin, Src, Work, Dest, Temp, Record;

    // The built pkunzip and pkzip, copied beside the talmer copy.
    void RealArchivers();
    // Recording pkunzip and pkzip beside the talmer copy: each appends its
    // words to record/<name>.args and the list file it was given to
    // record/<name>.lists, then ends with its status.
    void RecordingArchivers(int unzipStatus = 0, int zipStatus = 0);
    // Writes src/name with content dated year-month-day hour:minute (local time).
    void
    Source(const std::string& name, const std::string& content, int year, int month, int day, int hour, int minute);
    // Makes work/arc.zip with our pkzip from src/ names, each with its
    // comment (one line of standard input each).
    void Archive(const std::vector<std::pair<std::string, std::string>>& namesAndComments,
                 const std::string& archive = "arc.zip");
    // The members of an archive in work/ as Info-ZIP's zipinfo lists them.
    std::vector<std::string> Members(const std::string& archive = "arc.zip") const;

    // The environment for a run: TEMP and a PATH without our programs.
    std::map<std::string, std::string> Environment() const;
    // Runs the talmer copy in work/ with arguments (shell words) and that
    // environment; standard output and standard error kept apart.
    RunResult Run(const std::string& arguments) const;
    std::string Recorded(const std::string& file) const { return ReadFile(Record + file); }
};
