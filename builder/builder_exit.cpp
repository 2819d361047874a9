#include "builder/builder_exit.h"

#include "builder/file_list.h"

namespace {
const std::string ProgramName = "VEXO";
}

std::optional<std::string> OutcomeLine(int code, const BuilderOutcome& outcome) {
    switch (code) {
    case 1:
    case 2:
    case 203:
        return "Insufficient Memory";
    case 3:
        return ProgramName + ": Path not found - " + outcome.ArchiveName;
    case 6:
        return "Error " + std::to_string(outcome.ZipErrorLevel) + " when executing PKZIP in " + ProgramName;
    case 7:
        return ProgramName + ": Dir not found - " + outcome.HeaderPath;
    case 8:
        return ProgramName + ": ZIPFILE not found - " + outcome.ArchiveName;
    case 9:
        return ProgramName + ": Error in ZIPFILE - " + outcome.ArchiveName;
    case 18:
        return ProgramName + ": File(s) not found - " + outcome.HeaderPath;
    case 99:
        return ProgramName + ": ZIPFILE may be corrupt - " + outcome.ArchiveName;
    case 150:
        return ProgramName + ": Disk write-protected";
    case 152:
        return ProgramName + ": Drive not ready - " + outcome.ArchiveName;
    case TooManyFilesCode:
        return ProgramName + ": Too many files (more than " + std::to_string(MaxListedFiles) + ") - " +
               outcome.HeaderPath;
    default:
        return std::nullopt;
    }
}

void BuilderExit(int code, const BuilderOutcome& outcome, const UsageHook& showUsage, TextOutput& out) {
    if (code == 0)
        return;
    if (code == 5 && outcome.UsageRequested) {
        if (showUsage)
            showUsage();
        return;
    }
    out.ClearScreen();
    if (const std::optional<std::string> line = OutcomeLine(code, outcome))
        out.Write(*line + "\n");
}
