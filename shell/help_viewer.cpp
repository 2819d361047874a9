/*
 * Draws help pages into a CellScreen and runs a full-screen viewer that switches between the Help1
 * and Help2 pages by key or mouse. The viewer saves the whole screen and the cursor before the
 * first draw and puts them back on leaving; the page is drawn afresh after each switch and each
 * resize.
 */
#include "shell/help_viewer.h"

#include "screen/terminal_glyphs.h"
#include "screen/terminal_keys.h"
#include "services/text_chars.h"
#include "shell/screen_attributes.h"
#include "shell/status_line.h"

void DrawHelpPage(CellScreen& screen, const HelpPage& page, bool colourDisplay) {
    // Page cells are counted from 1: cell (row, column) lands at page.Row + row - 1, so a page
    // with Row 3 starts on screen row 3.
    for (int row = 1; row <= page.Height; ++row)
        for (int column = 1; column <= page.Width; ++column) {
            const HelpCell& cell = page.At(row, column);
            screen.Put(page.Row + row - 1, page.Column + column - 1, cell.Char, DisplayAttr(cell.Attr, colourDisplay));
        }
}

std::string HelpPageText(const HelpPage& page, bool utf8) {
    std::string text;
    for (int row = 1; row <= page.Height; ++row) {
        std::string line;
        for (int column = 1; column <= page.Width; ++column) {
            char32_t c = page.At(row, column).Char;
            line += utf8 ? EncodeUtf8(c) : std::string(1, AsciiStandIn(c));
        }
        // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the line
        // empties.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

void ShowHelpPages(ShellContext& context, const HelpLibrary& library, bool startWithPage1) {
    TerminalDevice& terminal = context.Terminal;
    if (!terminal.FullScreenAvailable())
        ShowStatus(context, "Win Failure", NoTerminalStatus, true);
    CellScreen& screen = terminal.Screen();
    const int width = screen.Width(), height = screen.Height();
    const CellBlock covered = screen.Save(1, 1, height, width);
    const int cursorRow = screen.CursorRow(), cursorColumn = screen.CursorColumn();
    const bool cursorVisible = screen.CursorVisible();
    const bool colour = terminal.ColourDisplay();
    const HelpPage* page1 = FindHelpPage(library.Pages, "Help1");
    const HelpPage* page2 = FindHelpPage(library.Pages, "Help2");

    bool onPage1 = startWithPage1;
    // The screen is fetched afresh on each draw, since after a resize its size can differ from the
    // saved one.
    auto show = [&] {
        CellScreen& current = terminal.Screen();
        current.Clear(DisplayAttr(context.StartAttr, colour));
        current.ShowCursor(false);
        current.SetCursor(current.Height() - 1, 1);
        const HelpPage* page = onPage1 ? page1 : page2;
        if (page != nullptr)
            DrawHelpPage(current, *page, colour);
    };
    show();
    for (;;) {
        std::uint16_t key = terminal.ReadKey();
        if (key == Key::PageUp || key == Key::WheelUp) {
            onPage1 = true;
        } else if (key == Key::PageDown || key == Key::WheelDown) {
            onPage1 = false;
        } else if (key == Key::MouseLeft) {
            onPage1 = !onPage1;
        } else if (key == Key::Escape || key == Key::MouseRight) {
            break;
        } else if (key != Key::ScreenResized) {
            continue;
        }
        show();
    }
    CellScreen& after = terminal.Screen();
    // The saved block fits only a screen of the old size, so after a resize the contents stay as
    // drawn; the cursor is put back either way.
    if (after.Width() == width && after.Height() == height)
        after.Restore(covered);
    after.SetCursor(cursorRow, cursorColumn);
    after.ShowCursor(cursorVisible);
}
