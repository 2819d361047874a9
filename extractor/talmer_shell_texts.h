#pragma once
#include "shell/shell_texts.h"

// The texts of talmer's screen shell: its help file and version box.
inline ShellTexts TalmerShellTexts() {
    return ShellTexts{"talmer.hlp", "UNZIPHLP", " TALMER ", " TALMER : Failed to open library talmer.hlp",
                      " TALMER Ver 2.01 "};
}
