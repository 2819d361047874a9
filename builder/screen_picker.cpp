/*
 * Fills the pick screen's headings and window options from the settings and runs it over the file
 * list, whose picked rows mark their entries.
 */
#include "builder/screen_picker.h"

#include "builder/file_list_rows.h"
#include "shell/pick_screen.h"
#include "shell/status_line.h"

void ScreenPicker::PickFiles(FileList& list, const BuilderSettings& settings) {
    PickScreenSetup setup;
    setup.LeftHeading = settings.HeaderPath;
    setup.RightHeading = settings.FirstArgumentLower;
    setup.Window.TextAttr = Context.StartAttr;
    setup.Window.ViewOnly = settings.ViewOnly;
    // Only the 'A'-field sort order opens with the 'A' fields shown; the switch stays available in
    // every order.
    setup.Window.ShowAlternate = settings.SortOrder == SortOrderValue::ByAField;
    setup.Window.AlternateSwitch = true;

    FileListRows rows(list);
    int status = 0;
    if (RunPickScreen(Context, setup, rows, status) == PickOutcome::NotConstructed)
        ShowStatus(Context, "Init Failure in ZL", status, true);
}
