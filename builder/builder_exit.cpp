/*
 * Turns the ProgramExit that ends the builder into what the user sees. BuilderExit chooses by the
 * exit's Shows value: usage help through the hook, the version line on out, or, for an outcome,
 * OutcomeLine's fixed message on out or else a FailureLine on errors. BuilderOutcome supplies the
 * archive and header paths that those messages name.
 */
#include "builder/builder_exit.h"

#include "builder/exit_codes.h"
#include "builder/file_list.h"
#include "builder/vexo_shell_texts.h"
#include "services/failure_text.h"

namespace {
const std::string ProgramName = "VEXO";
}

// Returns nullopt for any code without a fixed message, which makes BuilderExit fall back to
// FailureLine.
std::optional<std::string> OutcomeLine(int code, const BuilderOutcome& outcome) {
    namespace Code = BuilderExitCode;
    switch (code) {
    case Code::InvalidFunction:
    case Code::FileNotFound:
    case Code::OutOfMemory:
        return "Insufficient Memory";
    case Code::PathNotFound:
        return ProgramName + ": Path not found - " + outcome.ArchiveName;
    case Code::ArchiverFailed:
        return "Error " + std::to_string(outcome.ZipErrorLevel) + " when executing PKZIP in " + ProgramName;
    case Code::DirNotFound:
        return ProgramName + ": Dir not found - " + outcome.HeaderPath;
    case Code::ArchiveNotOpened:
        return ProgramName + ": ZIPFILE not found - " + outcome.ArchiveName;
    case Code::ArchiveUnreadable:
        return ProgramName + ": Error in ZIPFILE - " + outcome.ArchiveName;
    case Code::NoFiles:
        return ProgramName + ": File(s) not found - " + outcome.HeaderPath;
    case Code::ArchiveCorrupt:
        return ProgramName + ": ZIPFILE may be corrupt - " + outcome.ArchiveName;
    case Code::WriteProtected:
        return ProgramName + ": Disk write-protected";
    case Code::DriveNotReady:
        return ProgramName + ": Drive not ready - " + outcome.ArchiveName;
    case Code::TooManyFiles:
        return ProgramName + ": Too many files (more than " + std::to_string(MaxListedFiles) + ") - " +
               outcome.HeaderPath;
    default:
        return std::nullopt;
    }
}

std::string VersionLine() {
    const std::string header = VexoShellTexts().VersionHeader;
    // Trims blanks from both ends. A header made only of blanks gives an empty line, since first
    // is then npos.
    const std::size_t first = header.find_first_not_of(' ');
    const std::size_t last = header.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : header.substr(first, last - first + 1);
}

std::string FailureLine(const ProgramExit& end, const BuilderOutcome& outcome) {
    if (end.Code == BuilderExitCode::UnexpectedFailure)
        return ProgramName + ": Unexpected failure\n";
    // Example: What "Cannot write" with path "/tmp/x" gives "VEXO: Cannot write (" plus
    // DosErrorText's text plus ") - /tmp/x". When neither the exit nor the outcome has a path, the
    // " - " part is left out.
    const std::string what = end.What.empty() ? "Failed" : end.What;
    const std::string path = end.Path.empty() ? outcome.HeaderPath : end.Path;
    return ProgramName + ": " + what + " (" + DosErrorText(end.Code) + ")" + (path.empty() ? "" : " - " + path) + "\n";
}

void BuilderExit(const ProgramExit& end,
                 const BuilderOutcome& outcome,
                 const UsageHook& showUsage,
                 TextOutput& out,
                 TextOutput& errors) {
    switch (end.Shows) {
    case ExitShows::UsageHelp:
    case ExitShows::PlainUsageHelp:
        // An empty What means the usage text appears alone, with no message line before it.
        if (!end.What.empty())
            errors.Write(ProgramName + ": " + end.What + "\n");
        if (showUsage)
            showUsage(end.Shows == ExitShows::PlainUsageHelp);
        return;
    case ExitShows::VersionLine:
        out.Write(VersionLine() + "\n");
        return;
    case ExitShows::Outcome:
        break;
    }
    // Success prints nothing.
    if (end.Code == BuilderExitCode::Success)
        return;
    // A code with a fixed message goes to out. Any other code gets a FailureLine on errors, except
    // ScreenFailure, which prints nothing.
    if (const std::optional<std::string> line = OutcomeLine(end.Code, outcome))
        out.Write(*line + "\n");
    else if (end.Code != BuilderExitCode::ScreenFailure)
        errors.Write(FailureLine(end, outcome));
}
