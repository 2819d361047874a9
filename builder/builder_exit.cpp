#include "builder/builder_exit.h"

#include "builder/file_list.h"
#include "platform/terminal_console.h"

namespace {
const std::string ProgramName = "VEXO";
}

std::optional<std::string> OutcomeLine(int code, const BuilderOutcome& outcome)
{
    switch (code) {
    case 1:
    case 2:
    case 203: return "Insufficient Memory";
    case 3: return ProgramName + ": Path not found - " + outcome.ArchiveName;
    case 6: return "Error " + std::to_string(outcome.ZipErrorLevel) + " when executing PKZIP in " + ProgramName;
    case 7: return ProgramName + ": Dir not found - " + outcome.HeaderPath;
    case 8: return ProgramName + ": ZIPFILE not found - " + outcome.ArchiveName;
    case 9: return ProgramName + ": Error in ZIPFILE - " + outcome.ArchiveName;
    case 18: return ProgramName + ": File(s) not found - " + outcome.HeaderPath;
    case 99: return ProgramName + ": ZIPFILE may be corrupt - " + outcome.ArchiveName;
    case 150: return ProgramName + ": Disk write-protected";
    case 152: return ProgramName + ": Drive not ready - " + outcome.ArchiveName;
    case TooManyFilesCode:
        return ProgramName + ": Too many files (more than " + std::to_string(MaxListedFiles) + ") - " +
               outcome.HeaderPath;
    default: return std::nullopt;
    }
}

void WritePlainUsage(std::ostream& out)
{
    out << "Usage: vexo [options] archive[.zip] [directory or masks ...] [{archiver options}]\n"
           "  -a         mark every file and archive without showing the list\n"
           "  -m         move: remove the files once they are archived\n"
           "  -v         view the list only, archive nothing\n"
           "  -o<x>      sort by n name, e extension, d date, s size, i description,\n"
           "             c 'A' field, u unsorted\n"
           "  -12, -24   12- or 24-hour clock\n"
           "  -h, -?     this help\n"
           "  {-ex -k}   options handed to pkzip (-!, -3, -b, -e, -k, -o, -q, -s)\n"
           "Masks are joined with '+' or ';'. Each file's description becomes its zip comment.\n";
    out.flush();
}

void BuilderExit(int code, const BuilderOutcome& outcome, const UsageHook& showUsage, std::ostream& out)
{
    if (code != 0 && code != 5)
        ClearConsoleScreen();
    if (code == 5) {
        if (showUsage)
            showUsage();
        return;
    }
    if (const std::optional<std::string> line = OutcomeLine(code, outcome))
        out << *line << '\n';
    out.flush();
}
