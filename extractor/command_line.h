#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>
#include "extractor/extractor_settings.h"
#include "platform/country.h"
#include "services/date_time_picture.h"

using DirectoryTest = std::function<bool(const std::string&)>;

// Reads the arguments (without the program name) into the settings.
// Relative names are taken against currentDir. Never ends the program: a
// request for help or the version comes back in Request. Sets the
// separators the listing's pictures use.
[[nodiscard]] ExtractorSettings ParseCommandLine(const std::vector<std::string>& arguments,
                                                 const std::string& currentDir,
                                                 const DirectoryTest& isDirectory,
                                                 const CountrySettings& country,
                                                 PictureSeparators& separators);

// Reads the brace group that starts at arguments[index]; index is left on
// the argument that closed it (the last argument when none does). Returns
// the accepted options (each after a blank, one blank at the end) and puts
// them into words. Each accepted option decides noDiskOutput anew.
[[nodiscard]] std::string CollectBraceOptions(const std::vector<std::string>& arguments,
                                              std::size_t& index,
                                              bool& noDiskOutput,
                                              std::vector<std::string>& words);

// The listing's time picture: "hh:mm" or "hh:mmt", the clock option
// overriding the country's.
[[nodiscard]] std::string ListingTimePicture(ClockStyle clock,
                                             const CountrySettings& country,
                                             PictureSeparators& separators);
