#pragma once
#include "extractor/extractor_picker.h"
#include "shell/help_library.h"
#include "shell/shell_context.h"

// The picking step on the terminal: the key hint line, the heading
// (archive " ==> " target directory) and the pick window over the members.
// F1 shows the help pages from "Help2" and comes back to the list as it was.
// Without a terminal: "Init Failure in List" with its status and code 210.
class ScreenPicker : public ExtractorPicker {
public:
    ScreenPicker(ShellContext& context, const HelpLibrary& help) : Context(context), Help(help) {}
    void PickMembers(FileList& list, const ExtractorSettings& settings) override;

private:
    ShellContext& Context;
    const HelpLibrary& Help;
};
