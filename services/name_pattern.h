#pragma once
#include <string>
#include <vector>

// DOS-style "*" and "?" patterns on an 8.3 split of name and pattern, with
// their own rules for "*" and no backtracking.

// One step; both segments lose the front parts this step consumed.
bool MatchSegment(std::string& name, std::string& pattern);

// Both texts are lower-cased with LowerText; an empty text counts as "*.*".
bool MatchFileName(const std::string& name, const std::string& pattern);

// The words of a mask or pattern list, split at any of separators; empty
// words are dropped.
std::vector<std::string> SplitPatternWords(const std::string& text, const std::string& separators);
