#pragma once

// Exit codes of talmer. Each has its outcome line in the exit procedure.
namespace ExtractorExitCode {
constexpr int Success = 0;
constexpr int FileNotFound = 2;      // also: the help file is missing
constexpr int PathNotFound = 3;      // a directory of the archive's path is missing
constexpr int AccessDenied = 5;      // no line of its own: reported on standard error
constexpr int RunFailed = 6;         // pkunzip or pkzip could not be started or failed
constexpr int ArchiveNotFound = 7;   // the archive cannot be opened
constexpr int BadArchive = 8;        // no end record, a directory over several disks, no archive name
constexpr int Usage = 9;             // no arguments, -? or -h, an unknown "--" word
constexpr int ProgramNotFound = 10;  // pkunzip or pkzip found nowhere
constexpr int CorruptArchive = 99;   // a central directory record with a wrong signature
constexpr int ReadError = 100;
constexpr int WriteError = 101;
constexpr int FileNotOpen = 103;
constexpr int WriteProtected = 150;
constexpr int DriveNotReady = 152;
constexpr int OutOfMemory = 203;
constexpr int ScreenFailure = 210;  // the pick window cannot be built (no terminal)
constexpr int Unexpected = 255;     // an exception that should never happen
}  // namespace ExtractorExitCode
