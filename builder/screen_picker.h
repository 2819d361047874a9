#pragma once
#include "builder/builder_picker.h"
#include "shell/shell_context.h"

// The picking step on the terminal: the key hint line, the heading (the
// listed directory with its masks, then the first argument in lower case)
// and the pick window over the file list. F1 does nothing; TAB switches
// between descriptions and 'A' fields; the 'A'-field order starts with the
// 'A' fields shown. Without a terminal: "Init Failure in ZL" with its status,
// a pause and code 210.
class ScreenPicker : public BuilderPicker {
public:
    explicit ScreenPicker(ShellContext& context) : Context(context) {}
    void PickFiles(FileList& list, const BuilderSettings& settings) override;

private:
    ShellContext& Context;
};
