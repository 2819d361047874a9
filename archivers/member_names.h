#pragma once
#include <string>

// Member names are compared case-blind with the programs' own lower-casing.
std::string FoldMemberName(const std::string& name);

// pattern and name already folded; "*" matches any run of bytes (also "/"),
// "?" one character, everything else itself.
bool MatchMemberPattern(const std::string& pattern, const std::string& name);

// Well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(const std::string& text);
