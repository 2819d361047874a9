#pragma once
#include <functional>
#include <random>
#include <string>
#include <vector>
#include "builder/builder_exit.h"
#include "builder/builder_picker.h"
#include "builder/command_line.h"
#include "platform/country.h"
#include "services/date_time_picture.h"
#include "services/program_runner.h"
#include "services/string_text_device.h"

// Everything one run of the builder works with; owned by main.
struct BuilderRun {
    std::vector<std::string> Arguments;  // without the program name
    std::string CurrentDir;
    CountrySettings Country;
    PictureSeparators Separators;
    std::string TempDir;
    std::mt19937 Random;
    StringTextDevice Device;
    DirectoryTest IsDirectory;
    std::function<int(const ProgramCommand&)> RunThroughInterpreter;
    std::string Archiver = "pkzip";   // the pkzip beside the program, by full path, when there is one
    BuilderPicker* Picker = nullptr;  // none: the list cannot be shown (code 210)
    BuilderOutcome Outcome;           // what the exit procedure reports
};

// Reads the command line, lists the files, lets the user pick them (unless
// every file is marked), and runs the archive job (unless only viewing).
// Returns on success; every failure ends the program with its code.
void RunBuilder(BuilderRun& run);
