#pragma once
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include "builder/builder_settings.h"
#include "builder/file_list.h"
#include "services/date_time_picture.h"
#include "services/program_runner.h"
#include "services/string_text_device.h"

// The comment of the member that carries whole description lines.
inline const std::string LongDescriptionComment = "Extended Description Info for TALMER";

// What the archive job needs besides the settings and the list.
struct ArchiveJobContext {
    // A directory ending in "/": the list and comment files and the member
    // file are made there.
    std::string TempDir;
    std::mt19937& Random;
    const PictureSeparators& Separators;
    StringTextDevice& Device;
    // Runs the command through the command interpreter; the run result.
    std::function<int(const ProgramCommand&)> RunThroughInterpreter;
    // The archiver: the full path of the pkzip beside the program, or
    // "pkzip" for the interpreter's PATH search.
    std::string Archiver = "pkzip";
};

// The archiver's command: archiver, the option words, the archive path and
// "@" + the list file, each one word.
std::vector<std::string> ZipCommandWords(const std::string& archiver,
                                         const BuilderSettings& settings,
                                         const std::string& listFile);

// Writes the list file, the comment file and the member for the marked
// entries, releases the list, runs the archiver when anything is marked and
// removes the three files on every way out. zipErrorLevel receives the run's
// result as it is (a load code, or the archiver's exit status); a non-zero one
// ends the program with code 6. Other failures end it with their DOS code.
// SIGTERM, SIGHUP, SIGINT and SIGQUIT are held off while the job runs: the
// archiver is not started, or is let finish, and the program ends by the
// signal once the files are gone.
void RunArchiveJob(std::unique_ptr<FileList> list,
                   const BuilderSettings& settings,
                   ArchiveJobContext& context,
                   int& zipErrorLevel);
