/*
 * Asks isatty whether standard output and standard input are terminals.
 */
#include "platform/terminal_console.h"

#include <unistd.h>

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

bool StandardInputIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}
