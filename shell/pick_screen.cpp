/*
 * Runs one picking step on the full screen: clears it in the start-up attribute, draws the key
 * hint and heading rows, then builds a pick window from row 3 to the screen's height and processes
 * it. The same heading lambda is drawn before the window starts and is handed to the window as its
 * resize redraw, so a resize repaints the headings at the new size.
 */
#include "shell/pick_screen.h"

#include "shell/screen_attributes.h"
#include "shell/screen_text.h"

PickOutcome RunPickScreen(ShellContext& context, const PickScreenSetup& setup, PickRowSource& rows, int& status) {
    TerminalDevice& terminal = context.Terminal;
    const std::uint8_t startAttr = context.StartAttr;
    auto drawHeadings = [&] {
        CellScreen& screen = terminal.Screen();
        screen.Clear(startAttr);
        DrawKeyHintLine(screen, SwapNibbles(startAttr));
        DrawHeadingLine(screen, setup.LeftHeading, setup.RightHeading, startAttr);
    };
    PickWindowSettings settings = setup.Window;
    settings.RedrawBackground = drawHeadings;

    CellScreen& screen = terminal.Screen();
    std::unique_ptr<PickWindow> window =
        ConstructPickWindow(terminal, rows, 1, 3, screen.Width(), screen.Height(), settings, status);
    if (!window)
        return PickOutcome::NotConstructed;

    drawHeadings();
    window->Process();
    window->Erase();
    terminal.Screen().Clear(startAttr);
    terminal.Show();
    terminal.Suspend();
    // Only Accept counts as accepted; Abandon and the None left by an error both give Abandoned.
    return window->LastCommand() == PickCommand::Accept ? PickOutcome::Accepted : PickOutcome::Abandoned;
}
