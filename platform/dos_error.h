#pragma once
#include <string>

// The DOS error and run-time error numbers that every layer above speaks.
namespace DosCode {
constexpr int Success = 0;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int NotEnoughMemory = 8;
constexpr int BadFormat = 11;
constexpr int NoMoreFiles = 18;
constexpr int NotSameDevice = 17;
constexpr int GeneralFailure = 31;  // an error with no closer DOS meaning
constexpr int SharingViolation = 32;
constexpr int FileExists = 80;
constexpr int ReadError = 100;   // also a read that comes short
constexpr int WriteError = 101;  // also a full disk
constexpr int FileNotOpen = 103;
constexpr int WriteProtected = 150;
constexpr int DriveNotReady = 152;
constexpr int OutOfMemory = 203;
}  // namespace DosCode

// Maps errno to a DOS code. ENOENT gives 3 instead of 2 when path is given
// and a directory on the way to it is missing.
[[nodiscard]] int DosErrorFromErrno(int err, const std::string& path = {});
