#pragma once
#include <string>
#include "builder/builder_settings.h"
#include "builder/file_list.h"

// The interactive picking step: shows the list under its heading and writes
// the user's marks into the entries. Returns when the window has ended;
// false when the window could not be built.
struct BuilderPicker {
    virtual ~BuilderPicker() = default;
    virtual bool PickFiles(FileList& list, const BuilderSettings& settings, const std::string& firstArgumentLower) = 0;
};
