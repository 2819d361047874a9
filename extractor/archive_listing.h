#pragma once
#include "extractor/extractor_settings.h"
#include "extractor/file_list.h"
#include "services/date_time_picture.h"
#include "services/string_text_device.h"

// Reads the archive's central directory: every member whose name (its last
// component) matches a word of MemberPatterns becomes one row, once, in
// directory order; every long-description member goes into the table
// instead, whatever the patterns. Ends the program with 3, 152, 7, 8 or 99
// (and the I/O codes) when the archive cannot be read.
void ListArchive(const ExtractorSettings& settings,
                 const PictureSeparators& separators,
                 StringTextDevice& device,
                 FileList& list,
                 LongDescriptionTable& table);

// The words of a pattern text, split at "+" and ";", empty words dropped.
[[nodiscard]] std::vector<std::string> PatternWords(const std::string& patterns);
