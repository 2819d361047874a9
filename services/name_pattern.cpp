/*
 * Matches a file name against a DOS-style wildcard pattern after lower-casing both and splitting
 * each at its first dot into a base of at most 8 characters and an extension of at most 3.
 * MatchFileName splits the two texts, then MatchSegments runs MatchSegment again and again on each
 * part. Each step consumes the leading wildcards and one literal run from the pattern, and the
 * matched front of the name, until both are empty or a step fails. Lengths and cuts count
 * characters, not bytes, through the text_chars helpers.
 */
#include "services/name_pattern.h"

#include "services/text_chars.h"

namespace {

constexpr std::size_t MaxLiteral = 8;
constexpr std::size_t BaseLength = 8;
constexpr std::size_t ExtensionLength = 3;

void DropFirstChar(std::string& text) {
    text.erase(0, CharBytes(text, 0));
}

// True when offset falls on a character boundary, found by stepping whole characters from the
// start of text.
bool IsCharStart(const std::string& text, std::size_t offset) {
    std::size_t pos = 0;
    while (pos < offset)
        pos += CharBytes(text, pos);
    return pos == offset;
}

// Byte offset of the first occurrence of literal in name that starts and ends
// on character boundaries of name; npos when there is none.
std::size_t FindChars(const std::string& name, const std::string& literal) {
    if (literal.empty())
        return std::string::npos;
    for (std::size_t pos = 0; pos < name.size(); pos += CharBytes(name, pos)) {
        // The match must also end on a boundary, so a literal never takes only part of a
        // multi-byte character.
        if (name.compare(pos, literal.size(), literal) == 0 && IsCharStart(name, pos + literal.size())) {
            return pos;
        }
    }
    return std::string::npos;
}

struct Segments {
    std::string Base, Extension;
};

Segments SplitName(const std::string& text) {
    const std::size_t dot = text.find('.');
    // Without a dot the extension becomes "*", e.g. "readme" splits into "readme" and "*".
    if (dot == std::string::npos)
        return {CutChars(text, BaseLength), std::string(1, '*')};
    return {CutChars(text.substr(0, dot), BaseLength), CutChars(text.substr(dot + 1), ExtensionLength)};
}

bool MatchSegments(std::string name, std::string pattern) {
    bool matched;
    do {
        // A step whose pattern is empty while name text is left ends with an empty literal, which
        // FindChars never finds, so the loop always ends.
        matched = MatchSegment(name, pattern);
    } while (matched && (!name.empty() || !pattern.empty()));
    return matched;
}

}  // namespace

bool MatchSegment(std::string& name, std::string& pattern) {
    bool star = false;
    while (!pattern.empty() && (pattern[0] == '*' || pattern[0] == '?')) {
        if (pattern[0] == '?') {
            // A "?" after a "*" in the same step stands for nothing.
            if (!star)
                DropFirstChar(name);
        } else {
            // A lone remaining "*" takes the rest of the name at once.
            if (pattern == "*") {
                name.clear();
                pattern.clear();
                return true;
            }
            star = true;
        }
        pattern.erase(0, 1);
    }

    std::string literal;
    std::size_t literalChars = 0;
    while (!pattern.empty() && pattern[0] != '*' && pattern[0] != '?') {
        const std::size_t length = CharBytes(pattern, 0);
        // Only the first 8 characters of a literal run are searched for; the rest are consumed
        // from the pattern unchecked.
        if (literalChars < MaxLiteral) {
            literal.append(pattern, 0, length);
            ++literalChars;
        }
        pattern.erase(0, length);
    }

    if (pattern.empty() && name.empty())
        return true;

    // Worked: name "readme" with pattern "re*" finds "re" at 0 and leaves "adme" and "*"; the next
    // step ends on the lone star and matches.
    const std::size_t found = FindChars(name, literal);
    if (found == std::string::npos)
        return false;
    // No backtracking: the first occurrence is taken, whatever follows.
    name.erase(0, found + literal.size());
    // Without a "*" before it, the literal must stand at the very front of the name.
    return star || found == 0;
}

bool MatchFileName(const std::string& name, const std::string& pattern) {
    const std::string lowerName = name.empty() ? std::string("*.*") : LowerText(name);
    const std::string lowerPattern = pattern.empty() ? std::string("*.*") : LowerText(pattern);
    const Segments nameParts = SplitName(lowerName);
    const Segments patternParts = SplitName(lowerPattern);
    return MatchSegments(nameParts.Base, patternParts.Base) &&
           MatchSegments(nameParts.Extension, patternParts.Extension);
}

std::vector<std::string> SplitPatternWords(const std::string& text, const std::string& separators) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        // Separators are single bytes, e.g. "*.c;;*.h" split at ";" gives "*.c" and "*.h".
        if (separators.find(c) != std::string::npos) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}
