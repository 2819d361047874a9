/*
 * Turns a DOS code into the short lower-case phrase shown on standard error. Each known code maps
 * to a fixed phrase, and any other code falls back to its number.
 */
#include "services/failure_text.h"

#include "platform/dos_error.h"

std::string DosErrorText(int code) {
    switch (code) {
    case DosCode::FileNotFound:
        return "file not found";
    case DosCode::PathNotFound:
        return "path not found";
    case DosCode::TooManyOpenFiles:
        return "too many open files";
    case DosCode::AccessDenied:
        return "access denied";
    case DosCode::NotEnoughMemory:
    // Both memory codes share one phrase.
    case DosCode::OutOfMemory:
        return "not enough memory";
    case DosCode::BadFormat:
        return "not a program";
    case DosCode::NotSameDevice:
        return "not the same device";
    case DosCode::GeneralFailure:
        return "general failure";
    case DosCode::SharingViolation:
        return "file in use";
    case DosCode::FileExists:
        return "file exists";
    case DosCode::ReadError:
        return "read error";
    case DosCode::WriteError:
        return "write error or disk full";
    case DosCode::FileNotOpen:
        return "file not open";
    case DosCode::WriteProtected:
        return "write-protected";
    case DosCode::DriveNotReady:
        return "drive not ready";
    default:
        // An unlisted code gives its number, e.g. 999 gives "error 999".
        return "error " + std::to_string(code);
    }
}
