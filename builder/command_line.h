#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>
#include "builder/builder_settings.h"
#include "platform/country.h"
#include "services/date_time_picture.h"

using DirectoryTest = std::function<bool(const std::string&)>;

// Reads the arguments (without the program name) into the settings. Relative
// names are taken against currentDir. Ends the program with code 5 when there
// is no archive name (no arguments, options only, or a brace group that took
// the rest) or an option asks for help; a word beginning with "--" ends it:
// "--help" with the usage help as plain text and code 0, "--version" with
// the version line and code 0, any other with a usage error (code 5) that
// names the word. Sets the time separator.
BuilderSettings ParseCommandLine(const std::vector<std::string>& arguments,
                                 const std::string& currentDir,
                                 const DirectoryTest& isDirectory,
                                 const CountrySettings& country,
                                 PictureSeparators& separators);

// One brace group of archiver options.
struct BraceGroup {
    std::vector<std::string> Words;  // the accepted options
    bool Closed = false;             // a "}" ended it (else the last argument did)
};

// Reads the brace group that starts at arguments[index]; index is left on the
// argument that closed it (the last argument when none does).
BraceGroup CollectBraceOptions(const std::vector<std::string>& arguments, std::size_t& index);

// name with ".zip" added when its last component has no extension.
std::string WithZipExtension(const std::string& name);

// The order a "-o" word asks for, or the current one when its letter is none of ours.
SortOrderValue SortOrderFromOption(const std::string& lowerWord, SortOrderValue current);
