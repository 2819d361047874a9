#pragma once
#include <string>
#include "screen/cell_screen.h"
#include "screen/terminal_keys.h"

// What the screen shell needs of the terminal: a screen of cells to draw on,
// keys to read, the bell, a pause, and a way to hand the terminal back.
// Reading a key first shows the screen as drawn.
class TerminalDevice : public KeySource {
public:
    // Sized to the terminal; nothing is shown until Show or ReadKey.
    virtual CellScreen& Screen() = 0;
    // Standard input and output are a terminal that full-screen mode can use.
    virtual bool FullScreenAvailable() = 0;
    // Why it is not (standard input is no terminal, TERM names one that
    // cannot move the cursor, ...); empty when it is.
    virtual std::string NoFullScreenReason() = 0;
    // Colours can be shown (and NO_COLOR is not set).
    virtual bool ColourDisplay() = 0;
    // Copies the screen to the terminal, starting full-screen mode if needed.
    virtual void Show() = 0;
    virtual void Bell() = 0;
    virtual void Delay(int milliseconds) = 0;
    // Leaves full-screen mode, back to the normal screen; the next Show
    // starts it again. Before another program runs, and before text output.
    virtual void Suspend() = 0;
};
