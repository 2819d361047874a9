#pragma once
#include <functional>
#include <string>
#include <vector>

// The lines of an "@" list file: LF or CR LF line ends, blank lines skipped,
// every other byte kept. Returns 0 or an errno value.
[[nodiscard]] int ReadListFile(const std::string& path, std::vector<std::string>& lines);

// text without its trailing blanks.
std::string WithoutTrailingBlanks(const std::string& text);

// A listed name as it is meant: the line itself when accepts holds for it,
// else the line without its trailing blanks (list files may pad names with
// blanks). found tells whether either form was accepted; when neither was,
// the trimmed form is returned for the message.
std::string ResolveListedName(const std::string& line,
                              const std::function<bool(const std::string&)>& accepts,
                              bool& found);
