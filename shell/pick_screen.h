#pragma once
#include <string>
#include "shell/pick_row_source.h"
#include "shell/pick_window.h"
#include "shell/shell_context.h"

// The whole picking step of a program:
//   * the screen is cleared in the start-up attribute;
//   * row 1: the key hint line, centred, in the hint attribute (the start-up
//     attribute with its halves exchanged);
//   * row 2: LeftHeading + " ==> " + RightHeading;
//   * the pick window on rows 3 to H-1 runs until ENTER or ESC;
//   * the window is erased, the screen cleared and full-screen mode left, so
//     that what follows (outcome lines, another program) uses the normal
//     screen.
// A resize redraws all of it at the new size.
//
// The builder calls it with LeftHeading = HeaderPath, RightHeading = its
// first argument in lower case, rows over its FileList (RowText(i, false):
// the row text with the description, RowText(i, true): with the 'A' field;
// HasAlternate = HasAField; SetMarked sets Marked), and the settings
//   TextAttr = StartAttr, ViewOnly = -v, ShowAlternate = (SortOrder == ByAField),
//   AlternateSwitch = true, HelpRequest empty.
// The extractor passes the archive name and the target directory, its
// member rows, AlternateSwitch = false and a HelpRequest that shows the help
// pages from "Help2" (ShowHelpPages).

struct PickScreenSetup {
    std::string LeftHeading;
    std::string RightHeading;
    PickWindowSettings Window;
};

enum class PickOutcome {
    NotConstructed,  // no terminal: ShowStatus("Init Failure in ...", status, true)
    Accepted,        // ENTER: the marks are in the row source
    Abandoned,       // ESC or an error: no mark was written
};

[[nodiscard]] PickOutcome RunPickScreen(ShellContext& context,
                                        const PickScreenSetup& setup,
                                        PickRowSource& rows,
                                        int& status);
