#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The orders of the file list, as the "-o" letters choose them.
enum class SortOrderValue : std::uint8_t {
    ArchiveOrder = 0,
    ByName = 1,
    ByExtension = 2,
    ByDate = 3,
    BySize = 4,
    ByDescription = 5,
    ByAField = 6,
    Unsorted = 7,
};

// Which clock the list's times show.
enum class ClockStyleValue : std::uint8_t {
    Country = 0,  // the country's clock
    Hours24 = 1,
    Hours12 = 2,
};

// What the command line chose. Built once by ParseCommandLine; every later
// step only reads it.
struct BuilderSettings {
    // The archiver's options (brace groups, "-m", "-ac") as separate words,
    // without the archive path: the command is built from words so that no
    // path is ever split at a blank.
    std::vector<std::string> ZipOptionWords{"-ac"};
    // Full path of the archive, in the case it was typed; "/dev/null" when
    // only viewing.
    std::string ArchiveName;
    std::string SourceDir;  // the directory listed, ending in "/"
    std::string FileMask;   // the masks, joined with "+" or ";"
    // The masks one text per argument, in the case typed: the second plain
    // argument's part after its last "/", then each further argument's last
    // component (one that starts with "+" or ";" keeps it). The shell hands
    // over expanded names this way, blanks, "+" and ";" included; the listing
    // takes a text that names a file of the directory as that file alone.
    // Empty: FileMask is the one text.
    std::vector<std::string> MaskTexts;
    std::string HeaderPath;  // SourceDir + FileMask
    SortOrderValue SortOrder = SortOrderValue::ByName;
    bool MarkAll = false;
    bool MoveFiles = false;
    bool ViewOnly = false;
    ClockStyleValue ClockStyle = ClockStyleValue::Country;
    std::string TimePicture;
    // The first argument as typed, lower-cased: shown in the list's heading.
    std::string FirstArgumentLower;
};
