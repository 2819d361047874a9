// helpc: compiles help page sources into a help library.
//   helpc --signature SIG --output FILE PAGE.txt...
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
#include "help/help_library_format.h"
#include "help/help_page_source.h"

namespace {
// Exit status 2 marks a usage error; every other failure returns 1.
int Usage() {
    std::cerr << "usage: helpc --signature SIGNATURE --output FILE PAGE.txt...\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string signature, output;
    std::vector<std::string> sources;
    // A flag missing its value falls through to the dash test and gives the usage text. A repeated
    // flag keeps its last value, and every other word is a page source.
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--signature" && i + 1 < argc)
            signature = argv[++i];
        else if (word == "--output" && i + 1 < argc)
            output = argv[++i];
        else if (!word.empty() && word[0] == '-')
            return Usage();
        else
            sources.push_back(word);
    }
    // The signature length must fit the single length byte of the library format.
    if (signature.empty() || signature.size() > 255 || output.empty() || sources.empty())
        return Usage();

    std::vector<HelpPage> pages;
    for (const std::string& path : sources) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << "helpc: cannot read " << path << "\n";
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        HelpPage page;
        HelpSourceError error;
        if (!ParseHelpPageSource(text.str(), page, error)) {
            std::cerr << path << ":" << error.Line << ": " << error.Message << "\n";
            return 1;
        }
        // FindHelpPage ignores letter case, so Help and HELP clash. The check runs before
        // push_back, so the returned pointer is still valid.
        if (FindHelpPage(pages, page.Name) != nullptr) {
            std::cerr << path << ": page " << page.Name << " is given twice\n";
            return 1;
        }
        pages.push_back(std::move(page));
    }

    // Written under another name first, so a failed run leaves no half library.
    std::string temporary = output + ".part";
    {
        // The inner block ends the stream before the rename, so the file is closed when it is
        // moved.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        std::string bytes = EncodeHelpLibrary(signature, pages);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "helpc: cannot write " << temporary << "\n";
            return 1;
        }
    }
    // rename swaps in the new library in one step; on failure the partial file is removed and the
    // output is left as it was.
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << "helpc: cannot rename " << temporary << " to " << output << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
