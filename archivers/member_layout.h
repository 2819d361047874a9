#pragma once
#include <zip.h>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Where each member's bytes lie in an archive file, read from its central
// directory and local headers (ZIP64 records included), to find members that
// share bytes: an archive whose central entries point into one another's
// data (or into the central directory) can make a small file extract to
// gigabytes, and no archiver writes one.
struct MemberLayout {
    bool Readable = false;  // false: the records could not be read; Problem says why
    std::string Problem;
    // One flag per central directory entry, in its order (libzip's index):
    // the member's local header and data overlap another member's or the
    // central directory, or run past the end of the file.
    std::vector<bool> Overlapping;
    bool AnyOverlapping() const;
};

MemberLayout ReadMemberLayout(const std::string& archivePath);

// pkzip copies every member it keeps into the new archive, once per central
// entry: an archive with members that share bytes is damaged, and the job
// ends (status 4) before anything changes. Nothing to check for an archive
// without members.
void RefuseOverlappingMembers(zip_t* zip,
                              const std::string& path,
                              const std::string& name,
                              const std::string& program,
                              std::ostream& err);
