/*
 * Turns pkunzip's words into an UnzipCommand and holds its help text. ParseUnzipArguments walks
 * the words once, counting plain words: before the archive name each "-" word goes to ReadOption,
 * which sets one field per letter option and hands "--" words to ReadLongOption; after it words
 * become list files, the target directory or member names. isDirectory is a parameter, so the
 * caller decides how a word is checked against the file system.
 */
#include "archivers/unzip_command.h"

#include "archivers/long_option.h"
#include "services/text_chars.h"

namespace {

bool ReadOption(const std::string& word, UnzipCommand& command, std::string& problem) {
    // A word beginning with "--" is one long option, never a group of letters.
    if (word.starts_with("--"))
        return ReadLongOption(word, command.ShowHelp, command.ShowVersion, problem);
    // Only the folded copy is compared, so "-O" works as "-o"; the password is cut from word
    // itself and keeps its case.
    const std::string letters = FoldAscii(word);
    if (letters == "-o") {
        command.Overwrite = true;
    } else if (letters == "-d") {
        command.RecreateDirectories = true;
    } else if (letters == "-c" || letters == "-p") {
        command.ToStandardOutput = true;
    } else if (letters.starts_with("-s")) {
        // word.size() is 2 for "-s" or "-S" alone; "-sabc" gives the password "abc".
        if (word.size() == 2) {
            problem = "option " + word + " needs a password written right after it";
            return false;
        }
        command.HasPassword = true;
        command.Password = word.substr(2);
    } else if (letters == "-3" || letters == "-q") {
        // Accepted for compatibility; nothing to do on this host.
    } else if (letters == "-h" || letters == "-?") {
        command.ShowHelp = true;
    } else {
        problem = "unknown option " + word;
        return false;
    }
    return true;
}

}  // namespace

bool ParseUnzipArguments(const std::vector<std::string>& args,
                         const std::function<bool(const std::string&)>& isDirectory,
                         UnzipCommand& command,
                         std::string& problem) {
    command = UnzipCommand{};
    // 0 until the archive name is read, 1 right after it, 2 once any further word has been taken;
    // only at 1 can a plain word be the target directory.
    int plainCount = 0;
    for (const std::string& word : args) {
        // Empty words are skipped and never count as the archive or a name.
        if (word.empty())
            continue;
        // After the archive name a word starting with "-" is a member name, not an option.
        if (plainCount == 0 && word[0] == '-') {
            if (!ReadOption(word, command, problem))
                return false;
            // Help and version end parsing at once, before later words are read or an archive name
            // is required.
            if (command.ShowHelp || command.ShowVersion)
                return true;
            continue;
        }
        if (plainCount == 0) {
            command.ArchiveName = word;
            plainCount = 1;
            continue;
        }
        if (word[0] == '@') {
            if (word.size() == 1) {
                problem = "\"@\" needs a list file name written right after it";
                return false;
            }
            command.ListFiles.push_back(word.substr(1));
        } else if (plainCount == 1 && (word.back() == '/' || isDirectory(word))) {
            command.TargetDir = word;
        } else {
            command.Names.push_back(word);
        }
        plainCount = 2;
    }
    if (command.ArchiveName.empty()) {
        problem = "no archive name given";
        return false;
    }
    return true;
}

std::string UnzipUsageText() {
    return "Usage: pkunzip [options] zipfile [targetdir] [@listfile] [names...]\n"
           "Extracts members of a zip archive into targetdir (default: the current\n"
           "directory). Names are compared case-blind and may hold \"*\" and \"?\";\n"
           "without names every member is extracted.\n"
           "\n"
           "  -o            overwrite existing files (without it they are kept)\n"
           "  -d            recreate the stored directories (without it each member goes\n"
           "                to targetdir under the last part of its name)\n"
           "  -c, -p        write the members to standard output\n"
           "  -s<password>  password of encrypted members\n"
           "  -3 -q         accepted without effect\n"
           "  --help        show this help;  --version  show the version\n"
           "\n"
           "A member whose path would leave targetdir (absolute, \"..\", through a\n"
           "symlink) is refused, and so is one that would replace the archive itself,\n"
           "or whose data overlaps another member's. \"\\\" separates directories only in\n"
           "names made on MS-DOS, OS/2 or Windows. A file this run has written is never\n"
           "overwritten by a later member. Files get the dates of their members, and\n"
           "members made on Unix their execute permission (less the umask).\n"
           "\n"
           "Exit status: 0 success, 2 usage error, 3 missing archive, list file or\n"
           "member, 4 bad archive or damaged member, 5 wrong password, 6 write\n"
           "failure or a member refused as the archive itself or as a second member\n"
           "for one file, 7 unsafe member refused, 8 warning: a file's date could not\n"
           "be set.\n";
}
