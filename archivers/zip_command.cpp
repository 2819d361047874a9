/*
 * Turns pkzip's words into a ZipCommand and holds its help text. ParseZipArguments reads the words
 * in one pass: while no archive name is set, a "-" word goes to ReadOption, which maps each folded
 * option to fields and reports whether -a or -ac was given; the first other word is the archive,
 * and each later word is a list file or a name. Combinations of options are checked only after
 * every word is read.
 */
#include "archivers/zip_command.h"

#include "archivers/long_option.h"
#include "services/text_chars.h"

namespace {

// explicitAdd is kept outside command: Add is already the default Job, and the flag serves only to
// refuse -a or -ac together with -d.
bool ReadOption(const std::string& word, ZipCommand& command, bool& explicitAdd, std::string& problem) {
    // A word beginning with "--" is one long option, never a group of letters.
    if (word.starts_with("--"))
        return ReadLongOption(word, command.ShowHelp, command.ShowVersion, problem);
    // Options are matched on the folded copy; only the text after -s or -b is cut from word, so a
    // password keeps its case.
    const std::string letters = FoldAscii(word);
    if (letters == "-a") {
        explicitAdd = true;
    } else if (letters == "-ac") {
        explicitAdd = true;
        command.CommentsFromInput = true;
    } else if (letters == "-c") {
        command.CommentsFromInput = true;
    } else if (letters == "-m") {
        command.MoveFiles = true;
    } else if (letters == "-d") {
        // The last compression option given wins, and once -d is seen the job stays Delete.
        command.Job = ZipCommand::JobKind::Delete;
    } else if (letters == "-e" || letters == "-en") {
        command.Compression = ZipCommand::CompressionKind::Normal;
    } else if (letters == "-ex") {
        command.Compression = ZipCommand::CompressionKind::Maximal;
    } else if (letters == "-ef") {
        command.Compression = ZipCommand::CompressionKind::Fast;
    } else if (letters == "-es") {
        command.Compression = ZipCommand::CompressionKind::SuperFast;
    } else if (letters == "-e0") {
        command.Compression = ZipCommand::CompressionKind::Stored;
    } else if (letters == "-k") {
        command.KeepArchiveDate = true;
    } else if (letters == "-o") {
        command.ArchiveDateFromNewest = true;
    } else if (letters.starts_with("-s")) {
        if (word.size() == 2) {
            problem = "option " + word + " needs a password written right after it";
            return false;
        }
        command.Encrypt = true;
        command.Password = word.substr(2);
    } else if (letters.starts_with("-b")) {
        // -b alone is refused; otherwise its text is only stored in TempDirectory.
        if (word.size() == 2) {
            problem = "option " + word + " needs a directory written right after it";
            return false;
        }
        command.TempDirectory = word.substr(2);
    } else if (letters == "-3" || letters == "-!" || letters == "-q") {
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

bool ParseZipArguments(const std::vector<std::string>& args, ZipCommand& command, std::string& problem) {
    command = ZipCommand{};
    bool explicitAdd = false;
    for (const std::string& word : args) {
        if (word.empty())
            continue;
        // Once the archive name is set, a word starting with "-" is a file name, so options must
        // come before it.
        if (command.ArchiveName.empty() && word[0] == '-') {
            if (!ReadOption(word, command, explicitAdd, problem))
                return false;
            // Help or version stops parsing at once, skipping every check below, even the one for
            // an archive name.
            if (command.ShowHelp || command.ShowVersion)
                return true;
        } else if (command.ArchiveName.empty()) {
            command.ArchiveName = word;
        } else if (word[0] == '@') {
            if (word.size() == 1) {
                problem = "\"@\" needs a list file name written right after it";
                return false;
            }
            command.ListFiles.push_back(word.substr(1));
        } else {
            command.Names.push_back(word);
        }
    }
    if (command.ArchiveName.empty()) {
        problem = "no archive name given";
        return false;
    }
    // Checked after the loop, so the order of options does not matter: "-a -d" and "-d -a" are
    // both refused.
    if (command.Job == ZipCommand::JobKind::Delete && (explicitAdd || command.CommentsFromInput || command.MoveFiles)) {
        problem = "option -d cannot be combined with -a, -c or -m";
        return false;
    }
    // -k keeps the archive's date while -o sets it from the newest member; the two ask for
    // different dates.
    if (command.KeepArchiveDate && command.ArchiveDateFromNewest) {
        problem = "options -k and -o cannot be combined";
        return false;
    }
    // A command needs at least one name or list file; "pkzip a.zip" alone fails with "no file
    // names given for a.zip".
    if (command.ListFiles.empty() && command.Names.empty()) {
        problem = "no file names given for " + command.ArchiveName;
        return false;
    }
    return true;
}

std::string ZipUsageText() {
    return "Usage: pkzip [options] zipfile [@listfile] [names...]\n"
           "Adds files to a zip archive (replacing members of the same name, case-blind),\n"
           "or deletes members from it. The archive is written whole or not at all.\n"
           "\n"
           "  -a            add the files (the default)\n"
           "  -c, -ac       take one line of standard input as the comment of each name,\n"
           "                in the order of the names: list files first, then arguments\n"
           "  -m            move: remove the source files once the archive is written\n"
           "                and flushed to the disk (a source that changed meanwhile stays)\n"
           "  -d            delete the named members (names compared case-blind)\n"
           "  -ex -en -ef -es -e0\n"
           "                compression: maximal, normal (default), fast, super-fast, stored\n"
           "  -k            keep the archive file's date\n"
           "  -o            give the archive file the date of its newest member\n"
           "  -s<password>  encrypt added files (traditional PKWARE encryption)\n"
           "  -b<dir>       accepted; the temporary archive is written beside the archive,\n"
           "                so that putting it in place stays a single rename\n"
           "  -3 -! -q      accepted without effect\n"
           "  --help        show this help;  --version  show the version\n"
           "\n"
           "A list-file line that names no file is tried again without its trailing blanks.\n"
           "Members are stored without their directory, with the file's date. Two\n"
           "inputs that would be stored under one name are refused; an input that is\n"
           "the archive itself is skipped. Deleting every member removes the archive.\n"
           "When zipfile is a symbolic link, the file it leads to is written.\n"
           "\n"
           "Exit status: 0 success, 2 usage error or two inputs of one member name,\n"
           "3 missing input file, list file or member, 4 bad or damaged archive,\n"
           "5 wrong password, 6 write failure or a moved source kept, 8 warning: the\n"
           "archive's date could not be set.\n";
}
