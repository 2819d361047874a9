#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "services/text_file.h"

// One line of a DESCRIPT.ION file: name, blank, description, then extended
// fields, each a FieldMark, a code character and its data. Lines are bytes;
// nothing here changes case. A name that holds a blank stands in double quotes.
using DescriptionLine = std::string;

constexpr std::size_t MaxLineLength = 4096;
constexpr std::size_t MaxNameLength = 255;
constexpr char FieldMark = '\x04';
constexpr char NameField = '\0';
constexpr char DescriptionField = ' ';

struct DescriptionFile {
    TextReader Reader;
    bool Opened = false;
};

[[nodiscard]] bool OpenDescriptionFile(const std::string& name, DescriptionFile& file);
void CloseDescriptionFile(DescriptionFile& file);

// The next line without its line end. CR, LF and Ctrl-Z end a line; a pair of
// line-end characters counts as one. A line longer than 4095 bytes is cut and
// the rest skipped up to its line end; a zero byte ends the line's text, so
// no line read holds one. An I/O error ends the program with its code.
void ReadDescriptionLine(TextReader& file, DescriptionLine& line);
// Writes the line without a line end; false on the first failing chunk.
[[nodiscard]] bool WriteDescriptionLine(TextWriter& file, const DescriptionLine& line);

[[nodiscard]] int OpenTextForReading(TextReader& file, const std::string& name);
[[nodiscard]] int CreateTextForWriting(TextWriter& file, const std::string& name);

// Field operations. Offsets are 0-based. Every byte of a line counts, a zero
// byte too. A line never grows past MaxLineLength bytes, nor is a character
// split to keep it there.
//
// A quoted name may itself hold quotes (`"my "best" file.txt" Photos`), so
// more than one quote followed by a blank, a FieldMark or the line's end can
// close it. known tells which names the line can be about (the files of the
// directory, the members of an archive): the first closing that gives a known
// name is taken, else the first such quote, else the first quote.
using KnownName = std::function<bool(const std::string& name)>;
bool FindField(const DescriptionLine& line,
               char code,
               std::size_t& start,
               std::size_t& length,
               const KnownName& known = {});
std::string GetField(const DescriptionLine& line, char code, const KnownName& known = {});  // cut to 255 characters
void SetField(DescriptionLine& line, char code, const std::string& text, const KnownName& known = {});
bool IsLongLine(const DescriptionLine& line, const KnownName& known = {});

// The name as it stands in a line: in double quotes when it holds a blank.
std::string NameForLine(const std::string& name);

// The description file of dir (ending in "/"): an existing file whose name is
// "descript.ion" in any case, else dir + "DESCRIPT.ION".
std::string DescriptionFilePath(const std::string& dir);
// The same choice among the names of a directory's files already listed:
// the name that is "descript.ion" in any case, else "DESCRIPT.ION".
std::string DescriptionFileNameIn(const std::vector<std::string>& names);
