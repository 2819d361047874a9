#pragma once
#include "extractor/extractor_settings.h"
#include "extractor/file_list.h"

// The interactive picking step: shows the members under their heading and,
// when the user accepts with ENTER, marks the picked rows. When the window
// cannot be built it reports so and ends the program with code 210.
struct ExtractorPicker {
    virtual ~ExtractorPicker() = default;
    virtual void PickMembers(FileList& list, const ExtractorSettings& settings) = 0;
};
