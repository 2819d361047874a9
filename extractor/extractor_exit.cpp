/*
 * Turns an exit code into the text shown when talmer ends. OutcomeLine gives the fixed
 * standard-output line for the codes that have one. FailureText and FailureLine build a
 * standard-error line for the rest, naming Outcome.Path or else the archive name. ExtractorExit
 * chooses between them after dealing with success and with a requested usage page.
 */
#include "extractor/extractor_exit.h"

#include "extractor/exit_codes.h"

namespace {
const std::string ProgramName = "TALMER";

// Codes without a text of their own fall back to "Error " and the number.
std::string FailureText(int code) {
    switch (code) {
    case ExtractorExitCode::AccessDenied:
        return "Access denied";
    case 4:
        return "Too many open files";
    case 11:
        return "Not a program";
    case 80:
        return "File exists";
    case ExtractorExitCode::ReadError:
        return "Disk read error";
    case ExtractorExitCode::WriteError:
        return "Disk write error";
    case ExtractorExitCode::FileNotOpen:
        return "File not open";
    case ExtractorExitCode::ScreenFailure:
        return "The pick list cannot be shown";
    default:
        return "Error " + std::to_string(code);
    }
}
}  // namespace

std::optional<std::string> OutcomeLine(int code, const ExtractorOutcome& outcome) {
    namespace C = ExtractorExitCode;
    switch (code) {
    // Codes 1, 4 and OutOfMemory share the same line.
    case 1:
    case 4:
    case C::OutOfMemory:
        return "Insufficient Heap Memory";
    case C::FileNotFound:
        return ProgramName + ": File(s) not found";
    case C::PathNotFound:
        return ProgramName + ": Path not found";
    case C::RunFailed:
        // Example: RunResult 2 for ProgramName "PKZIP" gives "Error 2 when executing PKZIP in
        // TALMER".
        return "Error " + std::to_string(outcome.RunResult) + " when executing " + outcome.ProgramName + " in " +
               ProgramName;
    case C::ArchiveNotFound:
        return ProgramName + ": ZIPFILE not found - " + outcome.ArchiveName;
    case C::BadArchive:
        return ProgramName + ": Error in ZipFile - " + outcome.ArchiveName;
    case C::ProgramNotFound:
        return ProgramName + ": Can't find PKZIP/PKUNZIP";
    case C::CorruptArchive:
        return ProgramName + ": ZIPFILE may be corrupt - " + outcome.ArchiveName;
    case C::WriteProtected:
        return ProgramName + ": Disk write-protected";
    case C::DriveNotReady:
        return ProgramName + ": Drive not ready";
    default:
        return std::nullopt;
    }
}

std::string FailureLine(int code, const ExtractorOutcome& outcome) {
    std::string line = "talmer: " + FailureText(code);
    // The path of the failing step wins, and the archive name is used when it is empty. With
    // neither, the line stops after the text.
    const std::string& path = outcome.Path.empty() ? outcome.ArchiveName : outcome.Path;
    if (!path.empty())
        line += " - " + path;
    return line;
}

void ExtractorExit(int code,
                   const ExtractorOutcome& outcome,
                   const UsageHook& showUsage,
                   TextOutput& out,
                   const ErrorWriter& writeError) {
    if (code == ExtractorExitCode::Success)
        return;
    // The usage code without a request has no outcome line, so it falls through to a line on
    // standard error.
    if (code == ExtractorExitCode::Usage && outcome.UsageRequested) {
        if (!outcome.UnknownWord.empty())
            writeError("talmer: unknown option " + outcome.UnknownWord + "\n");
        if (showUsage)
            showUsage();
        return;
    }
    if (const std::optional<std::string> line = OutcomeLine(code, outcome)) {
        out.Write(*line + "\n");
        return;
    }
    // The screen status of a pick window that cannot be built has said why already.
    if (code == ExtractorExitCode::ScreenFailure)
        return;
    writeError(FailureLine(code, outcome) + "\n");
}
