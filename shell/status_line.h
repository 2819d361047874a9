#pragma once
#include <string>
#include "shell/shell_context.h"

// The one-line report of a screen object that could not be built: the bell
// character, message, " Status=", status and a line end on the normal
// screen, then a 2-second pause; with halt the program ends with code 210.
// Without a terminal the line goes to standard error without the bell, and
// for NoTerminalStatus a second line says why and what to do instead.
void ShowStatus(ShellContext& context, const std::string& message, int status, bool halt);

constexpr int StatusExitCode = 210;

// The status of a screen object that needs a terminal when standard input
// or output is none (the DOS code for an invalid handle).
constexpr int NoTerminalStatus = 6;
