#pragma once

// Whether the standard streams are attached to a terminal.
bool StandardOutputIsTerminal();
bool StandardInputIsTerminal();

// Clears the normal screen and homes the cursor, only when standard output is
// a terminal; in a pipe or a file nothing is written.
void ClearConsoleScreen();
