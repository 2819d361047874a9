#pragma once
#include <cstdint>
#include <string>

#include "archivers/zip_command.h"

// The archive file's own date after pkzip changed it: kept as it was (-k),
// or the date of its newest member (-o), or left as the write made it.
class ArchiveDate {
public:
    // Call before the archive changes: -k remembers the old date here.
    ArchiveDate(const ZipCommand& command, const std::string& archiveName);
    // Call after the new archive is in place. Returns false with problem set
    // when the date could not be set; nothing happens when the archive is gone.
    [[nodiscard]] bool Apply(std::string& problem) const;

private:
    std::string ArchiveName;
    bool Keep = false;
    bool FromNewest = false;
    bool HaveOldTime = false;
    std::int64_t OldTime = 0;
};
