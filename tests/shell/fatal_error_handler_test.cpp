/*
 * Checks how FatalErrorHandler treats each class of code on a scripted terminal. For each case it
 * compares the bottom row, the bell count, how many queued inputs are left and the code handed
 * back through the reference argument. Some codes show the message, and an empty message falls
 * back to a generic line carrying the number. The codes 20000 and 0 show nothing and read no
 * input, while a long message is cut at the right edge.
 */
#include <gtest/gtest.h>

#include "screen/terminal_scripted.h"
#include "shell/fatal_error_handler.h"

namespace {

// One table row: the code passed in, the message, the expected start of the bottom row and the
// code expected back.
struct HandlerCase {
    std::uint16_t Code;
    const char* Message;
    const char* Shown;  // row H from column 1; nullptr: nothing shown
    std::uint16_t CodeAfter;
};

TEST(FatalErrorHandler, CodeClasses) {
    const HandlerCase cases[] = {
        {28200, "No items to pick", "No items to pick, Press a key to continue...", 28200},
        {8, "", "Zorvic Systems Error: 8, Press a key to continue...", 8},
        {10008, "Out of luck", "Out of luck, Press a key to continue...", 8},
        {30005, "", "Zorvic Systems Error: 30005, Press a key to continue...", 30005},
        {20000, "nothing", nullptr, 20000},
        {0, "nothing", nullptr, 0},
    };
    for (const HandlerCase& c : cases) {
        ScriptedTerminal terminal(80, 25);
        // The dashes in 0x07 make every cell the handler writes, and its 0x1E attribute, stand
        // out.
        terminal.Screen().Fill(25, 1, 25, 80, U'-', 0x07);
        terminal.AddMouse(Key::MouseLeft, 3, 3);  // mouse buttons and the wheel do not count
        terminal.AddKeys({Key::WheelUp, Key::WheelDown});
        // When a message is shown, the pause reads all four inputs and ends on k; when nothing is
        // shown, none of them is read.
        terminal.AddKey(Key::Char('k'));
        std::uint16_t code = c.Code;
        // The code goes by reference: 10008 comes back as 8, and the others come back as they went
        // in.
        FatalErrorHandler(terminal, 0, code, c.Message, 0x1E);
        EXPECT_EQ(code, c.CodeAfter) << c.Code;
        std::string row = terminal.Screen().RowText(25);
        if (c.Shown == nullptr) {
            EXPECT_EQ(row, std::string(80, '-')) << c.Code;
            EXPECT_EQ(terminal.Bells, 0) << c.Code;
            EXPECT_EQ(terminal.KeysLeft(), 4u) << c.Code;
        } else {
            std::string shown = c.Shown;
            EXPECT_EQ(row.substr(0, shown.size()), shown) << c.Code;
            // The rest of the row is left as it was.
            EXPECT_EQ(row.substr(shown.size()), std::string(80 - shown.size(), '-')) << c.Code;
            // The last argument of the call is the attribute of the shown text.
            EXPECT_EQ(terminal.Screen().At(25, 1).Attr, 0x1E);
            EXPECT_EQ(terminal.Bells, 1) << c.Code;
            EXPECT_EQ(terminal.KeysLeft(), 0u) << c.Code;
        }
    }
}

TEST(FatalErrorHandler, LongMessageIsCutAtTheRightEdge) {
    ScriptedTerminal terminal(40, 10);
    terminal.AddKey(Key::Enter);
    std::uint16_t code = 20001;
    FatalErrorHandler(terminal, 0, code, std::string(300, 'm'), 0x07);
    EXPECT_EQ(terminal.Screen().RowText(10), std::string(40, 'm'));
    // Only the bottom row is written; the 260 letters past column 40 are dropped, not wrapped onto
    // row 9.
    EXPECT_EQ(terminal.Screen().RowText(9), std::string(40, ' '));
    EXPECT_EQ(code, 20001);
}

}  // namespace
