#pragma once
#include <zip.h>
#include <string>

// An open libzip archive. Unless Close succeeds the destructor discards every
// change, so the archive file on disk stays exactly as it was.
class ZipHandle {
public:
    ZipHandle() = default;
    ~ZipHandle();
    ZipHandle(const ZipHandle&) = delete;
    ZipHandle& operator=(const ZipHandle&) = delete;

    // flags as for zip_open. Returns 0 or the libzip error code; problem
    // receives the reason in words.
    [[nodiscard]] int Open(const std::string& path, int flags, std::string& problem);
    zip_t* Get() const { return Zip; }
    // Writes the changes: a temporary file beside the archive, forced onto
    // the disk and renamed into place (the directory flushed after), with
    // SIGINT, SIGTERM and SIGHUP held back meanwhile. An archive left without
    // members is removed. On failure everything is discarded.
    [[nodiscard]] int Close(std::string& problem);
    // After a failed Close: whether the new archive took the old one's place
    // all the same (only flushing its directory failed).
    bool ArchiveReplaced() const { return Replaced; }
    // The archive's last error (after a failed libzip call).
    [[nodiscard]] int LastError(std::string& problem) const;

private:
    zip_t* Zip = nullptr;
    bool Replaced = false;
};

// The text of a libzip error code (with errno where libzip uses one).
std::string ZipErrorText(int zipError);
// The exit status for a libzip error (archivers/exit_codes.h).
[[nodiscard]] int ExitCodeForZipError(int zipError);
