#pragma once

// Whether the standard streams are attached to a terminal.
bool StandardOutputIsTerminal();
bool StandardInputIsTerminal();
