#pragma once
#include <functional>
#include <string>
#include <vector>
#include "extractor/command_line.h"
#include "extractor/description_merge.h"
#include "extractor/extractor_exit.h"
#include "extractor/extractor_picker.h"
#include "extractor/file_list.h"
#include "platform/country.h"
#include "services/date_time_picture.h"
#include "services/program_runner.h"
#include "services/string_text_device.h"

// Everything one run of the extractor works with; owned by main.
struct ExtractorRun {
    std::vector<std::string> Arguments;  // without the program name
    std::string CurrentDir;
    CountrySettings Country;
    PictureSeparators Separators;
    std::string TempDir;
    std::string ProgramDir;
    std::string PathValue;
    StringTextDevice Device;
    DirectoryTest IsDirectory;
    std::function<int(const ProgramCommand&)> RunDirect;
    ExtractorPicker* Picker = nullptr;  // none: the list cannot be shown (code 210)
    FileList List;
    LongDescriptionTable LongDescriptions;
    DescriptionMerge Merge;
    ExtractorOutcome Outcome;  // what the exit procedure reports
    // "--help" or "--version": main writes the text and ends with 0.
    CommandRequest Request = CommandRequest::Run;
};

// Reads the command line, lists the archive, lets the user pick members
// (unless every member is taken), runs the extraction job and carries the
// descriptions of the extracted members into the target directory. Returns on
// success or for "--help"/"--version"; every failure ends the program with
// its code.
void RunExtractor(ExtractorRun& run);
