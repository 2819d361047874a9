#pragma once
#include "builder/builder_settings.h"
#include "builder/file_list.h"

// The interactive picking step: shows the list under its heading and, when
// the user accepts with ENTER, marks the picked entries. Returns when the
// window has ended. When the window cannot be built it reports so and ends
// the program with code 210.
struct BuilderPicker {
    virtual ~BuilderPicker() = default;
    virtual void PickFiles(FileList& list, const BuilderSettings& settings) = 0;
};
