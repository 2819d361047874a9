/*
 * Shows an error message on the bottom row and waits for a key, redrawing after each resize, then
 * lowers a class-1 code to class 0.
 */
#include "shell/fatal_error_handler.h"

#include "screen/terminal_keys.h"
#include "services/text_chars.h"
#include "shell/screen_text.h"

void FatalErrorHandler(TerminalDevice& terminal,
                       std::uint8_t component,
                       std::uint16_t& code,
                       const std::string& message,
                       std::uint8_t attr) {
    (void)component;
    std::string text = CutChars(message, 255);
    // Error number 0 means no error: nothing is shown and the code stays as it is, 20000 included.
    if (code % 10000 == 0)
        return;
    if (text.empty())
        text = "Zorvic Systems Error: " + std::to_string(code);
    text += ", Press a key to continue...";

    // Straight into the bottom row: the cursor stays, the rest of the row too.
    auto draw = [&] {
        CellScreen& screen = terminal.Screen();
        WriteScreenText(screen, screen.Height(), 1, text, attr);
    };
    draw();
    terminal.Show();
    terminal.Bell();
    // Mouse buttons and the wheel are ignored; any other key ends the wait.
    for (;;) {
        std::uint16_t key = terminal.ReadKey();
        if (key == Key::ScreenResized) {
            draw();
            continue;
        }
        if (key == Key::MouseLeft || key == Key::MouseRight || key == Key::MouseBoth || key == Key::WheelUp ||
            key == Key::WheelDown)
            continue;
        break;
    }
    // 10105 becomes 105; 20105 and 30105 stay.
    if (code / 10000 == 1)
        code = static_cast<std::uint16_t>(code % 10000);
}
