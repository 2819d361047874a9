#include "archivers/long_option.h"

// A word that is neither "--help" nor "--version" leaves both flags untouched and fails with a
// message naming the word.
bool ReadLongOption(const std::string& word, bool& showHelp, bool& showVersion, std::string& problem) {
    if (word == "--help") {
        showHelp = true;
    } else if (word == "--version") {
        showVersion = true;
    } else {
        problem = "unknown option " + word;
        return false;
    }
    return true;
}
