#include "builder/command_line.h"

#include "builder/exit_codes.h"
#include "platform/paths.h"
#include "services/program_exit.h"
#include "services/text_chars.h"

namespace {

// On this host a word that begins with "/" is an absolute path, so only "-"
// leads an option.
bool IsOptionWord(const std::string& word) {
    return !word.empty() && word[0] == '-';
}

// A word beginning with "--" is no group of option letters ("--name" would
// be -n -a -m -e, a move): "--help" and "--version" are answered, any other
// is a usage error that names the word.
[[noreturn]] void EndForLongWord(const std::string& word) {
    if (word == "--help")
        EndProgramShowing(BuilderExitCode::Success, ExitShows::PlainUsageHelp);
    if (word == "--version")
        EndProgramShowing(BuilderExitCode::Success, ExitShows::VersionLine);
    EndProgramShowing(BuilderExitCode::UsageRequest, ExitShows::UsageHelp, "Unknown option " + word);
}

bool IsJoiner(char c) {
    return c == '+' || c == ';';
}

void ReadOptionLetters(const std::string& lowerWord, BuilderSettings& settings) {
    for (std::size_t k = 1; k < lowerWord.size(); ++k) {
        const char c = lowerWord[k];
        const char next = k + 1 < lowerWord.size() ? lowerWord[k + 1] : '\0';
        switch (c) {
        case '?':
        case 'h':
            EndProgramWithUsage(BuilderExitCode::UsageRequest);
        case 'a':
            settings.MarkAll = true;
            break;
        case 'm':
            settings.MoveFiles = true;
            break;
        case 'v':
            settings.ViewOnly = true;
            break;
        case '2':
            if (next == '4')
                settings.ClockStyle = ClockStyleValue::Hours24;
            break;
        case '1':
            if (next == '2')
                settings.ClockStyle = ClockStyleValue::Hours12;
            break;
        default:
            break;
        }
    }
}

// A further plain argument joins the file specification. The shell has
// already expanded an unquoted mask into paths, so each brings only its last
// component: one directory is listed, whatever the later arguments hold.
// Returns the argument's own mask text.
std::string JoinSpecification(const std::vector<std::string>& arguments, std::size_t& index, std::string& searchPath) {
    const std::string& word = arguments[index];
    if (IsJoiner(word[0])) {
        if (word.size() == 1) {
            if (index + 1 >= arguments.size())
                return {};
            ++index;
            const std::string text = LastComponent(arguments[index]);
            searchPath += word + text;
            return text;
        }
        const std::string text = word[0] + LastComponent(word.substr(1));
        searchPath += text;
        return text;
    }
    const std::string text = LastComponent(word);
    searchPath += "+" + text;
    return text;
}

// The texts of the mask arguments. maskPart is what follows the last "/" of
// the whole specification and ends with what the further arguments added
// (joined); the second argument's text is the rest in front of that.
std::vector<std::string> MaskTextsOf(const std::string& maskPart,
                                     const std::string& joined,
                                     const std::vector<std::string>& further) {
    if (maskPart.empty())
        return {"*.*"};
    if (maskPart.size() < joined.size() ||
        maskPart.compare(maskPart.size() - joined.size(), joined.size(), joined) != 0)
        return {maskPart};
    std::vector<std::string> texts;
    const std::string second = maskPart.substr(0, maskPart.size() - joined.size());
    if (!second.empty())
        texts.push_back(second);
    for (const std::string& text : further)
        if (!text.empty())
            texts.push_back(text);
    return texts;
}

std::string FinalTimePicture(ClockStyleValue clockStyle,
                             const CountrySettings& country,
                             PictureSeparators& separators) {
    std::string picture = InternationalTimePicture(false, true, false, true, country, separators);
    if (!picture.empty() && picture.back() == 'e')
        picture.pop_back();
    const bool endsInT = !picture.empty() && picture.back() == 't';
    if (clockStyle == ClockStyleValue::Hours12 && !endsInT)
        picture += 't';
    if (clockStyle == ClockStyleValue::Hours24 && endsInT)
        picture.pop_back();
    return picture;
}

}  // namespace

std::string WithZipExtension(const std::string& name) {
    const std::string last = LastComponent(name);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string::npos || dot + 1 == last.size())
        return name + ".zip";
    return name;
}

SortOrderValue SortOrderFromOption(const std::string& lowerWord, SortOrderValue current) {
    std::size_t at = 2;
    if (at < lowerWord.size() && lowerWord[at] == ':')
        ++at;
    if (at >= lowerWord.size())
        return current;
    switch (lowerWord[at]) {
    case 'n':
        return SortOrderValue::ByName;
    case 'e':
        return SortOrderValue::ByExtension;
    case 'd':
        return SortOrderValue::ByDate;
    case 's':
        return SortOrderValue::BySize;
    case 'i':
        return SortOrderValue::ByDescription;
    case 'c':
        return SortOrderValue::ByAField;
    case 'u':
        return SortOrderValue::Unsorted;
    default:
        return current;
    }
}

BraceGroup CollectBraceOptions(const std::vector<std::string>& arguments, std::size_t& index) {
    static const std::string accepted = "!3bekoqs";
    BraceGroup group;
    std::string word = arguments[index].substr(1);
    for (;;) {
        const std::size_t brace = word.find('}');
        if (brace != std::string::npos) {
            group.Closed = true;
            word.resize(brace);
        }
        if (word.size() > 1 && IsOptionWord(word)) {
            const std::string second = LowerText(word.substr(1, 1));
            if (second.size() == 1 && accepted.find(second[0]) != std::string::npos)
                group.Words.push_back(word);
        }
        // A group that never closes ends with the last argument.
        if (group.Closed || index + 1 >= arguments.size())
            break;
        ++index;
        word = arguments[index];
    }
    return group;
}

BuilderSettings ParseCommandLine(const std::vector<std::string>& arguments,
                                 const std::string& currentDir,
                                 const DirectoryTest& isDirectory,
                                 const CountrySettings& country,
                                 PictureSeparators& separators) {
    if (arguments.empty())
        EndProgramWithUsage(BuilderExitCode::UsageRequest);
    BuilderSettings settings;
    settings.FirstArgumentLower = LowerText(arguments[0]);

    // State of the parse only: the count of plain arguments and the file
    // specification they join into.
    unsigned plainArgCount = 0;
    std::string searchPath = "*.*";
    std::string joined;  // what the further arguments added
    std::vector<std::string> furtherTexts;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string lower = LowerText(argument);
        if (argument.rfind("--", 0) == 0)
            EndForLongWord(argument);
        if (!lower.empty() && lower[0] == '{') {
            // A later group goes in front of what came before.
            const BraceGroup group = CollectBraceOptions(arguments, i);
            settings.ZipOptionWords.insert(settings.ZipOptionWords.begin(), group.Words.begin(), group.Words.end());
        } else if (IsOptionWord(lower)) {
            if (lower.size() > 1 && lower[1] == 'o')
                settings.SortOrder = SortOrderFromOption(lower, settings.SortOrder);
            else
                ReadOptionLetters(lower, settings);
        } else if (!argument.empty()) {
            ++plainArgCount;
            if (plainArgCount == 1) {
                settings.ArchiveName = LexicalFullPath(WithZipExtension(argument), currentDir);
            } else if (plainArgCount == 2) {
                searchPath = argument;
            } else {
                const std::size_t before = searchPath.size();
                furtherTexts.push_back(JoinSpecification(arguments, i, searchPath));
                joined += searchPath.substr(before);
            }
        }
    }
    // Options alone, or a brace group that took every argument: no archive
    // to make, so the command line is a request for the usage help.
    if (plainArgCount == 0)
        EndProgramWithUsage(BuilderExitCode::UsageRequest);

    searchPath = LexicalFullPath(searchPath, currentDir);
    if (searchPath.back() != '/' && isDirectory(searchPath))
        searchPath += '/';
    const std::size_t slash = searchPath.rfind('/');
    settings.SourceDir = searchPath.substr(0, slash + 1);
    const std::string maskPart = searchPath.substr(slash + 1);
    settings.MaskTexts = MaskTextsOf(maskPart, joined, furtherTexts);
    settings.FileMask = LowerText(maskPart);
    if (settings.FileMask.empty())
        settings.FileMask = "*.*";
    settings.HeaderPath = settings.SourceDir + settings.FileMask;

    if (settings.MoveFiles)
        settings.ZipOptionWords.insert(settings.ZipOptionWords.begin(), "-m");
    if (settings.ViewOnly) {
        settings.ArchiveName = "/dev/null";
        settings.SortOrder = SortOrderValue::ByAField;
    }
    settings.TimePicture = FinalTimePicture(settings.ClockStyle, country, separators);
    return settings;
}
