#pragma once
#include "shell/shell_texts.h"

// The texts of vexo's screen shell: its help file and version box.
inline ShellTexts VexoShellTexts() {
    return ShellTexts{"vexo.hlp", "ZIPHELP", "VEXO", "VEXO: Failed to open library vexo.hlp",
                      " VEXO Ver " VEXO_VERSION " "};
}
