/*
 * Fills the pick screen's headings and window settings from the command line, then runs the screen
 * over the list's rows, which marks the picked ones.
 */
#include "extractor/screen_picker.h"

#include "extractor/file_list_rows.h"
#include "shell/help_viewer.h"
#include "shell/pick_screen.h"
#include "shell/status_line.h"

void ScreenPicker::PickMembers(FileList& list, const ExtractorSettings& settings) {
    PickScreenSetup setup;
    setup.LeftHeading = settings.ArchiveName;
    setup.RightHeading = settings.TargetDir;
    setup.Window.TextAttr = Context.StartAttr;
    setup.Window.AlternateSwitch = false;
    setup.Window.HelpRequest = [this] { ShowHelpPages(Context, Help, false); };

    FileListRows rows(list);
    int status = 0;
    // status holds what RunPickScreen gave back when the window failed.
    if (RunPickScreen(Context, setup, rows, status) == PickOutcome::NotConstructed)
        ShowStatus(Context, "Init Failure in List", status, true);
}
