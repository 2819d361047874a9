#pragma once
#include <functional>
#include <string>
#include "extractor/extractor_exit.h"
#include "extractor/extractor_settings.h"
#include "extractor/file_list.h"
#include "services/program_runner.h"

// What the job needs from the run: where lists go and programs are found,
// and how a program is run (directly, by its argument vector, after the
// full screen has been handed back).
struct ExtractionContext {
    std::string TempDir;     // "" or a directory ending in "/"
    std::string ProgramDir;  // the running program's directory
    std::string PathValue;   // PATH
    std::function<int(const ProgramCommand&)> RunDirect;
    ExtractorOutcome& Outcome;
    // Run right after pkunzip, whatever it reported, before any deletion:
    // the members that did arrive keep their descriptions.
    std::function<void()> AfterExtraction = {};
};

// The marked rows stay, in their order; the others go.
void KeepMarked(FileList& list);

// Writes the kept rows' names (and, when extracting, the long-description
// members' names) into a list file and runs pkunzip to extract them into
// the target directory, or pkzip to delete them, or both to move them.
// Nothing kept: no program runs. Ends the program with 10 when a program is
// found nowhere, with 6 when a run fails (a failed extraction before any
// deletion); the list file is gone on every way out.
void RunExtraction(const ExtractorSettings& settings,
                   const FileList& list,
                   const LongDescriptionTable& table,
                   ExtractionContext& context);

// Rewrites the list file listFile without the long-description member
// names (compared case-blind), through a new file in tempDir that takes its
// name. Ends the program with the I/O code on failure.
void DropLongDescriptionNames(const std::string& tempDir, const std::string& listFile);

// The argument vectors of the runs.
[[nodiscard]] std::vector<std::string> ExtractionWords(const std::string& pkunzip,
                                                       const ExtractorSettings& settings,
                                                       const std::string& listFile);
[[nodiscard]] std::vector<std::string> DeletionWords(const std::string& pkzip,
                                                     const ExtractorSettings& settings,
                                                     const std::string& listFile);
