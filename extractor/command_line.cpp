/*
 * Turns the extractor's arguments into its settings in one left-to-right pass over a shared index
 * that the brace and join helpers may advance. Brace groups collect options for the unzip step,
 * long words and option letters set flags or end with a request, and plain words fill the archive
 * name, an optional target directory and the member specification. The pictures are derived only
 * after every word has been read.
 */
#include "extractor/command_line.h"

#include "platform/paths.h"
#include "services/text_chars.h"

namespace {

bool IsJoiner(char c) {
    return c == '+' || c == ';';
}

// On this host a word that begins with "/" is an absolute path, so only "-"
// leads an option; "--" leads a word of its own.
bool IsOptionWord(const std::string& word) {
    return word.size() > 0 && word[0] == '-';
}

bool IsLongWord(const std::string& word) {
    return word.size() >= 2 && word[0] == '-' && word[1] == '-';
}

// name with ".zip" added when its last component has no extension ("x."
// counts as none and becomes "x..zip").
std::string WithZipExtension(const std::string& name) {
    // Only the last component is searched, so a dot in a directory name does not count: "a.d/x"
    // becomes "a.d/x.zip".
    const std::string last = LastComponent(name);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string::npos || dot + 1 == last.size())
        return name + ".zip";
    return name;
}

// Reads the letters of one option word; false when it asks for the usage help.
bool ReadOptionLetters(const std::string& lowerWord, ExtractorSettings& settings) {
    for (std::size_t k = 1; k < lowerWord.size(); ++k) {
        // next lets "12" and "24" be read as pairs; each digit is still visited on its own, so
        // "-124" sets Hour12 and then Hour24, the later pair winning.
        const char next = k + 1 < lowerWord.size() ? lowerWord[k + 1] : '\0';
        switch (lowerWord[k]) {
        case '?':
        case 'h':
            // Letters after a help letter in the same word are never applied.
            return false;
        case 'a':
            settings.MarkAll = true;
            break;
        case 'd':
            settings.DeleteMembers = true;
            break;
        case 'm':
            settings.MoveMembers = true;
            break;
        case '1':
            if (next == '2')
                settings.Clock = ClockStyle::Hour12;
            break;
        case '2':
            if (next == '4')
                settings.Clock = ClockStyle::Hour24;
            break;
        default:
            break;
        }
    }
    return true;
}

// A further plain argument joins the member specification. The shell has
// already expanded an unquoted pattern into paths, so each brings only its
// last component: members are chosen by name alone.
void JoinSpecification(const std::vector<std::string>& arguments, std::size_t& index, std::string& specification) {
    const std::string& word = arguments[index];
    // word is never empty here: the main loop skips empty arguments.
    if (IsJoiner(word[0])) {
        // A lone joiner, as in "a + b", takes the next argument as its operand and leaves index on
        // it; a final lone joiner is kept by itself.
        if (word.size() == 1) {
            specification += word;
            if (index + 1 < arguments.size()) {
                ++index;
                specification += LastComponent(arguments[index]);
            }
            return;
        }
        // A joiner stuck to its word, as in "+dir/b.txt", keeps the joiner and adds only "b.txt".
        specification += word[0] + LastComponent(word.substr(1));
        return;
    }
    // Any other word is joined with "+": "a.txt" then "b.txt" give "a.txt+b.txt".
    specification += "+" + LastComponent(word);
}

}  // namespace

std::string CollectBraceOptions(const std::vector<std::string>& arguments,
                                std::size_t& index,
                                bool& noDiskOutput,
                                std::vector<std::string>& words) {
    // An option is kept only when its second character, lower-cased, is one of these letters;
    // others in the group are dropped.
    static const std::string accepted = "3cpqs";
    std::string collected;
    // Drops the opening brace: "{-c}" becomes "-c}", then cut at the brace to "-c".
    std::string word = arguments[index].substr(1);
    for (;;) {
        const std::size_t brace = word.find('}');
        const bool closed = brace != std::string::npos;
        if (closed)
            word.resize(brace);
        if (word.size() > 1 && IsOptionWord(word)) {
            const std::string second = LowerText(word.substr(1, 1));
            if (second.size() == 1 && accepted.find(second[0]) != std::string::npos) {
                collected += " " + word;
                words.push_back(word);
                // Each accepted option overwrites the flag, so in "{-c -s}" the final -s leaves it
                // false.
                noDiskOutput = second[0] == 'c' || second[0] == 'p';
            }
        }
        // A group that never closes ends with the last argument.
        if (closed || index + 1 >= arguments.size())
            break;
        // index moves only while the group continues, so the caller's loop increment steps past
        // the closing argument.
        ++index;
        word = arguments[index];
    }
    return collected + " ";
}

std::string ListingTimePicture(ClockStyle clock, const CountrySettings& country, PictureSeparators& separators) {
    std::string picture = InternationalTimePicture(false, true, false, true, country, separators);
    // With the trailing 'e' removed, a trailing 't' marks the 12-hour form; the clock option adds
    // or removes it, and any other clock value keeps the country's choice.
    if (!picture.empty() && picture.back() == 'e')
        picture.pop_back();
    const bool endsInT = !picture.empty() && picture.back() == 't';
    if (clock == ClockStyle::Hour12 && !endsInT)
        picture += 't';
    if (clock == ClockStyle::Hour24 && endsInT)
        picture.pop_back();
    return picture;
}

ExtractorSettings ParseCommandLine(const std::vector<std::string>& arguments,
                                   const std::string& currentDir,
                                   const DirectoryTest& isDirectory,
                                   const CountrySettings& country,
                                   PictureSeparators& separators) {
    ExtractorSettings settings;
    // Returns before the pictures are made, so separators stay untouched.
    if (arguments.empty()) {
        settings.Request = CommandRequest::Usage;
        return settings;
    }

    std::string specification = "*.*";
    std::string target;
    int positional = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.empty())
            continue;
        const std::string lower = LowerText(argument);
        if (lower[0] == '{') {
            std::vector<std::string> groupWords;
            const std::string group = CollectBraceOptions(arguments, i, settings.NoDiskOutput, groupWords);
            // A later group goes in front of the earlier ones.
            settings.UnzipOptions = group + settings.UnzipOptions;
            // Keeps the word list in the same order as the option text: the latest group first.
            settings.UnzipOptionWords.insert(settings.UnzipOptionWords.begin(), groupWords.begin(), groupWords.end());
        } else if (IsLongWord(argument)) {
            if (argument == "--help") {
                settings.Request = CommandRequest::PlainHelp;
            } else if (argument == "--version") {
                settings.Request = CommandRequest::Version;
            } else {
                settings.Request = CommandRequest::Usage;
                settings.UnknownWord = argument;
            }
            return settings;
        } else if (IsOptionWord(lower)) {
            // "-o..." is the other program's sort option: accepted, no effect.
            if (lower.size() > 1 && lower[1] == 'o')
                continue;
            if (!ReadOptionLetters(lower, settings)) {
                settings.Request = CommandRequest::Usage;
                return settings;
            }
        } else {
            ++positional;
            if (positional == 1) {
                settings.ArchiveName = LexicalFullPath(WithZipExtension(argument), currentDir);
            } else if (positional == 2 && isDirectory(argument)) {
                target = argument;
            } else if (positional <= 3) {
                positional = 3;
                specification = argument;
            } else {
                JoinSpecification(arguments, i, specification);
            }
        }
    }

    // A specification naming a directory gets a trailing slash, so its last component is empty and
    // the patterns fall back to "*.*".
    specification = LexicalFullPath(specification, currentDir);
    if (specification.back() != '/' && isDirectory(specification))
        specification += '/';
    settings.MemberPatterns = LastComponent(specification);
    if (settings.MemberPatterns.empty())
        settings.MemberPatterns = "*.*";
    settings.TargetDir = WithTrailingSlash(LexicalFullPath(target, currentDir));
    // Move wins when both move and delete are given.
    if (settings.MoveMembers)
        settings.DeleteMembers = false;
    settings.DatePicture = InternationalDatePicture(false, true, country, separators);
    settings.TimePicture = ListingTimePicture(settings.Clock, country, separators);
    return settings;
}
