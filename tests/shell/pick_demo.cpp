// Tries the screen kit on the real terminal:
//   pick_demo [count] [alt] [help] [usage]
// shows count rows (default 5) under the headings; "alt" gives the rows an
// alternate text (TAB switches); "help" binds F1 to the help pages of
// talmer.hlp; "usage" runs the usage exit of vexo.hlp instead. The marked
// rows are printed afterwards.
#include <cstdio>
#include <string>
#include <vector>
#include "platform/terminal_session.h"
#include "platform/terminal_text_output.h"
#include "services/program_exit.h"
#include "shell/help_library.h"
#include "shell/help_viewer.h"
#include "shell/pick_screen.h"
#include "shell/status_line.h"
#include "shell/usage_exit.h"
#include "tests/support/test_support.h"

namespace {
// A row source over plain vectors. RowText returns the alternate text only when asked for it, and
// SetMarked only ever sets a flag. HasAlternate reports WithAlternate, which main sets from the
// alt argument.
struct DemoRows : PickRowSource {
    std::vector<std::string> Texts, Alternates;
    std::vector<bool> Marked;
    bool WithAlternate = false;
    std::size_t RowCount() const override { return Texts.size(); }
    std::string RowText(std::size_t row, bool alternate) const override {
        return alternate ? Alternates[row] : Texts[row];
    }
    void SetMarked(std::size_t row) override { Marked[row] = true; }
    bool HasAlternate() const override { return WithAlternate; }
};
}  // namespace

// Any word other than alt, help or usage is read as the row count with std::stoi, and the last
// such word wins.
int main(int argc, char** argv) {
    int count = 5;
    bool alternate = false, help = false, usage = false;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "alt")
            alternate = true;
        else if (word == "help")
            help = true;
        else if (word == "usage")
            usage = true;
        else
            count = std::stoi(word);
    }
    // The session and output are made before the try block so they still exist when a ProgramExit
    // is caught.
    TerminalSession terminal;
    StandardTextOutput output;
    try {
        ShellTexts vexoTexts{"vexo.hlp", "ZIPHELP", "VEXO", "VEXO: Failed to open library vexo.hlp", " VEXO Ver 2.01 "};
        ShellTexts talmerTexts{"talmer.hlp", "UNZIPHLP", " TALMER ", " TALMER : Failed to open library talmer.hlp",
                               " TALMER Ver 2.01 "};
        // The usage run takes the vexo texts and the pick list the talmer texts, which decide the
        // help file name and signature that are looked up.
        ShellContext context{terminal, output, usage ? vexoTexts : talmerTexts, 0x07};
        HelpLibrary library;
        if (help || usage)
            library = OpenHelpLibrary(context, BinDir() + "/", "");
        if (usage) {
            RunUsageExit(context, library);
            return 5;
        }
        DemoRows rows;
        // Each row's text includes a wide UTF-8 character and a lone byte 0x82, while the
        // alternate text has neither.
        for (int i = 1; i <= count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "file%03d.txt ", i);
            rows.Texts.push_back(std::string(name) + "     1234  08/15/91 14:30 description \xE6\x97\xA5 caf\x82 " +
                                 std::to_string(i));
            rows.Alternates.push_back(std::string(name) + "     1234  08/15/91 14:30 A-field " + std::to_string(i));
        }
        // Marked is sized to the rows before the window can call SetMarked with a row index.
        rows.Marked.assign(rows.Texts.size(), false);
        rows.WithAlternate = alternate;
        PickScreenSetup setup;
        setup.LeftHeading = "/home/demo/*.*";
        setup.RightHeading = "demo.zip";
        setup.Window.AlternateSwitch = true;
        if (help)
            setup.Window.HelpRequest = [&] { ShowHelpPages(context, library, false); };
        int status = 0;
        PickOutcome outcome = RunPickScreen(context, setup, rows, status);
        // A window that could not be built is reported with its status, and the program ends.
        if (outcome == PickOutcome::NotConstructed)
            ShowStatus(context, "Init Failure in List", status, true);
        std::printf("%s\n", outcome == PickOutcome::Accepted ? "accepted" : "abandoned");
        // Marked rows are printed counted from 1.
        for (std::size_t i = 0; i < rows.Marked.size(); ++i)
            if (rows.Marked[i])
                std::printf("marked %zu\n", i + 1);
        return 0;
    } catch (const ProgramExit& exit) {
        return exit.Code;
    }
}
