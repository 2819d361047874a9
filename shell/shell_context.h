#pragma once
#include <cstdint>
#include "platform/terminal_text_output.h"
#include "screen/terminal_device.h"
#include "shell/screen_attributes.h"
#include "shell/shell_texts.h"

// What the shell's screen services work with: the full-screen terminal, the
// text output on the normal screen, the program's texts and the attribute
// in force at start-up. Owned by main and passed down.
struct ShellContext {
    TerminalDevice& Terminal;
    TextOutput& Output;
    const ShellTexts& Texts;
    std::uint8_t StartAttr = DefaultStartAttr;
};
