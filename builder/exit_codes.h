#pragma once
#include "platform/dos_error.h"
#include "shell/status_line.h"

// Exit status of vexo. Several are host failures passed on as their DOS
// code; the outcome procedure turns each into its line (builder_exit.cpp).
namespace BuilderExitCode {
constexpr int Success = 0;
constexpr int InvalidFunction = 1;                       // "Insufficient Memory"
constexpr int FileNotFound = DosCode::FileNotFound;      // 2, "Insufficient Memory"
constexpr int PathNotFound = DosCode::PathNotFound;      // 3, the archive's directory is missing
constexpr int AccessDenied = DosCode::AccessDenied;      // 5, no line
constexpr int UsageRequest = 5;                          // the command line asks for the usage help
constexpr int ArchiverFailed = 6;                        // pkzip could not run or ended non-zero
constexpr int DirNotFound = 7;                           // the listed directory is missing
constexpr int ArchiveNotOpened = 8;                      // the existing archive cannot be opened
constexpr int ArchiveUnreadable = 9;                     // no end record, or spread over disks
constexpr int NoFiles = DosCode::NoMoreFiles;            // 18, no file matches
constexpr int ArchiveCorrupt = 99;                       // a central entry with a wrong signature
constexpr int WriteProtected = DosCode::WriteProtected;  // 150
constexpr int DriveNotReady = DosCode::DriveNotReady;    // 152
constexpr int OutOfMemory = DosCode::OutOfMemory;        // 203, "Insufficient Memory"
constexpr int TooManyFiles = 204;                        // more files than one list holds
constexpr int ScreenFailure = StatusExitCode;            // 210, the pick list or the help library cannot be used
constexpr int UnexpectedFailure = 255;                   // an exception that should never happen; no line

// The code a host failure on a path that is there ends with: "not found" (2,
// 3) would bring the outcome lines of memory or of the archive's path, so it
// ends as access denied; the line on standard error names the failure.
constexpr int ForFailureOnPath(int dosCode) {
    return dosCode == FileNotFound || dosCode == PathNotFound ? AccessDenied : dosCode;
}
}  // namespace BuilderExitCode
