#pragma once
#include "shell/help_library.h"
#include "shell/shell_context.h"

// What the usage exit shows (no arguments, or -? or -h): the help pages run
// full-screen from "Help1", then the version box follows on the normal
// screen, below what it showed before. Without a terminal on standard input
// and output both pages are written as plain text instead, then the version
// box; so they are with plainText ("--help").
void RunUsageExit(ShellContext& context, const HelpLibrary& library, bool plainText = false);
