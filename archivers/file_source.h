#pragma once
#include <zip.h>
#include <string>

#include "platform/archive_files.h"

// What pkzip knows of an input from its check: libzip takes the size, date
// and mode from here instead of asking the system again for each member.
struct CheckedFile {
    std::string Path;
    FileState State;
    unsigned Mode = 0;  // st_mode
};

// A libzip source for file: its data is read from the start to the end of
// the file when the archive is written, its date and size are the checked
// ones, and its attributes are those of a Unix file of that mode (as
// zip_source_file gives them). file must outlive the source. nullptr when
// libzip cannot make the source (the archive's error says why).
zip_source_t* MakeFileSource(zip_t* zip, const CheckedFile& file);
