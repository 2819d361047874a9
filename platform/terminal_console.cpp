#include "platform/terminal_console.h"

#include <unistd.h>
#include <cstdio>

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

bool StandardInputIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}

void ClearConsoleScreen() {
    if (!StandardOutputIsTerminal())
        return;
    std::fputs("\x1b[H\x1b[2J", stdout);
    std::fflush(stdout);
}
