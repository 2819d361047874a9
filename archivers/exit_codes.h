#pragma once

// Exit status of pkzip and pkunzip. Callers only test for non-zero; the
// distinct values let a script tell the failures apart.
namespace ArchiverExit {
constexpr int Success = 0;
constexpr int UsageError = 2;     // unknown option, missing archive name, nothing to do
constexpr int MissingInput = 3;   // an input file, list file, archive or named member is missing or unreadable
constexpr int BadArchive = 4;     // the archive is no zip file, or a member is damaged
constexpr int WrongPassword = 5;  // an encrypted member without the right password
constexpr int WriteFailure = 6;   // the archive or an extracted file could not be written
constexpr int UnsafeMember = 7;   // a member whose path would leave the target directory
// A warning: everything was written, but a file's date could not be set.
// Any failure above takes its place.
constexpr int DateNotSet = 8;
}  // namespace ArchiverExit
