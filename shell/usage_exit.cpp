/*
 * Shows the usage help full-screen from the help pages, or, with plainText or without a full
 * screen, writes the texts of pages Help1 and Help2 in turn, skipping a page that is not found.
 * The version box follows in both cases.
 */
#include "shell/usage_exit.h"

#include "shell/help_viewer.h"
#include "shell/version_box.h"

void RunUsageExit(ShellContext& context, const HelpLibrary& library, bool plainText) {
    if (!plainText && context.Terminal.FullScreenAvailable()) {
        ShowHelpPages(context, library, true);
        context.Terminal.Suspend();
    } else {
        bool utf8 = context.Output.Utf8();
        for (const char* name : {"Help1", "Help2"}) {
            const HelpPage* page = FindHelpPage(library.Pages, name);
            if (page != nullptr)
                context.Output.Write(HelpPageText(*page, utf8) + "\n");
        }
    }
    ShowVersionBox(context);
}
