/*
 * Runs the outside archive programs on the marked rows. Their names are written into a temporary
 * list file, then the unzip program extracts them, or the zip program deletes them, or one runs
 * after the other to move them. RunExtraction owns the list file and defers termination signals,
 * checking between steps so that a signal ends the program where the list file can still be
 * removed. Each failure ends the program with an exit code. Before that, Outcome's Path,
 * ProgramName and RunResult are kept current so the exit procedure can name the file or the
 * program.
 */
#include "extractor/extraction_job.h"

#include <algorithm>
#include "extractor/exit_codes.h"
#include "extractor/program_search.h"
#include "platform/dos_error.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/termination_signals.h"
#include "services/program_exit.h"
#include "services/temporary_file.h"
#include "services/text_file.h"

namespace {
const std::string ListPrefix = "TALMER-";
const std::string FilterPrefix = "TALMER$$-";
const std::string ListSuffix = ".tmp";

// Any write failure ends the program with its code, so callers never see a partial list.
void WriteLine(TextWriter& writer, const std::string& text) {
    EndProgramOnFailure(writer.Write(text));
    EndProgramOnFailure(writer.WriteLineEnd());
}

// Creates a unique file in dir for writing; owner removes it on every way out.
void CreateListFile(const std::string& dir, const std::string& prefix, TemporaryFile& owner, TextWriter& writer) {
    FileHandle file;
    std::string path;
    EndProgramOnFailure(file.CreateUnique(dir, prefix, ListSuffix, path));
    owner.Own(path);
    writer.Attach(std::move(file));
}

// The lines of a list file we wrote (CR LF line ends).
std::vector<std::string> ReadLines(const std::string& path) {
    FileHandle file;
    EndProgramOnFailure(file.OpenForReading(path));
    std::string bytes;
    char buffer[4096];
    for (;;) {
        std::size_t got = 0;
        EndProgramOnFailure(file.Read(buffer, sizeof buffer, got));
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // The whole file is read first, then split at LF with a trailing CR dropped. Example: "A\r\nB"
    // gives "A" and "B"; a final LF makes no empty last line.
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        pos = end + 1;
    }
    return lines;
}

// The program's full name; code 10 when it is found nowhere.
std::string Locate(const std::string& name, const ExtractionContext& context) {
    // An empty result means not found, and the program ends here.
    const std::string found = FindProgram(name, context.ProgramDir, context.PathValue);
    if (found.empty())
        EndProgram(ExtractorExitCode::ProgramNotFound);
    return found;
}

int Run(const std::vector<std::string>& words, const std::string& programName, ExtractionContext& context) {
    // Name and result are stored before returning, so a later RunFailed exit can report them.
    context.Outcome.ProgramName = programName;
    context.Outcome.RunResult = context.RunDirect(ProgramCommand{words, {}});
    return context.Outcome.RunResult;
}

// A termination signal that came in the meantime ends the program here,
// where the list file can still be removed and before anything is deleted.
void EndIfSignalled(const DeferredTermination& termination) {
    if (const int signal = termination.PendingSignal())
        EndProgramBySignal(signal);
}

// A failed run: the list file goes first, then the program ends with 6.
void EndIfFailed(int result, TemporaryFile& listFile) {
    if (result == 0)
        return;
    // The list file is removed before the program ends; the outcome of the removal is not checked.
    static_cast<void>(listFile.Remove());
    EndProgram(ExtractorExitCode::RunFailed);
}
}  // namespace

void KeepMarked(FileList& list) {
    std::erase_if(list.Rows, [](const FileEntry& entry) { return !entry.Marked; });
    // Called after the rows change, so nothing tied to the old row positions is kept.
    list.ForgetLines();
}

std::vector<std::string> ExtractionWords(const std::string& pkunzip,
                                         const ExtractorSettings& settings,
                                         const std::string& listFile) {
    // Example: options {"-x"} give: program, "-o", "-x", archive, target directory, "@" plus the
    // list path.
    std::vector<std::string> words{pkunzip, "-o"};
    words.insert(words.end(), settings.UnzipOptionWords.begin(), settings.UnzipOptionWords.end());
    words.push_back(settings.ArchiveName);
    words.push_back(settings.TargetDir);
    words.push_back("@" + listFile);
    return words;
}

std::vector<std::string> DeletionWords(const std::string& pkzip,
                                       const ExtractorSettings& settings,
                                       const std::string& listFile) {
    return {pkzip, "-d", settings.ArchiveName, "@" + listFile};
}

void DropLongDescriptionNames(const std::string& tempDir, const std::string& listFile) {
    const std::vector<std::string> lines = ReadLines(listFile);
    TemporaryFile filter;
    TextWriter writer;
    // The filtered copy is made in tempDir and then renamed over the list file, so the list file's
    // owner still removes it.
    CreateListFile(tempDir, FilterPrefix, filter, writer);
    for (const std::string& line : lines)
        if (!IsLongDescriptionName(line))
            WriteLine(writer, line);
    EndProgramOnFailure(writer.Close());
    EndProgramOnFailure(RenameFile(filter.Path(), listFile));
    // The new file now bears the list file's name, which its owner removes;
    // nothing is left under the filter's name.
    static_cast<void>(filter.Remove());
}

void RunExtraction(const ExtractorSettings& settings,
                   const FileList& list,
                   const LongDescriptionTable& table,
                   ExtractionContext& context) {
    // Made first, so that it goes last: a termination signal waits until the
    // list file is removed.
    const DeferredTermination termination;
    TemporaryFile listFile;
    TextWriter writer;
    // Path names the directory while the file does not exist yet, and the list file once it does,
    // so a failure names the right one.
    context.Outcome.Path = context.TempDir;
    CreateListFile(context.TempDir, ListPrefix, listFile, writer);
    context.Outcome.Path = listFile.Path();
    for (const FileEntry& entry : list.Rows)
        WriteLine(writer, entry.Name);
    const bool any = !list.Rows.empty();
    // Long-description member names are listed only when extracting. For a move,
    // DropLongDescriptionNames takes them out again before the deletion.
    if (any && !settings.DeleteMembers)
        for (const LongDescriptionTable::Entry& entry : table.Entries())
            WriteLine(writer, entry.Name);
    EndProgramOnFailure(writer.Close());
    context.Outcome.RunResult = 0;
    EndIfSignalled(termination);

    if (any) {
        if (settings.DeleteMembers) {
            const std::string pkzip = Locate("pkzip", context);
            EndIfFailed(Run(DeletionWords(pkzip, settings, listFile.Path()), "PKZIP", context), listFile);
        } else {
            const std::string pkunzip = Locate("pkunzip", context);
            const int result = Run(ExtractionWords(pkunzip, settings, listFile.Path()), "PKUNZIP", context);
            // Runs even after a failed extraction, so the members that arrived get their lines,
            // but not while a signal waits. Path is cleared meanwhile so a failure there does not
            // name the list file.
            if (context.AfterExtraction && termination.PendingSignal() == 0) {
                context.Outcome.Path.clear();
                context.AfterExtraction();
                context.Outcome.Path = listFile.Path();
            }
            EndIfFailed(result, listFile);
        }
        EndIfSignalled(termination);
    }
    // A move deletes, with the filtered list, only after the extraction succeeded, since a failed
    // run ended the program above.
    if (settings.MoveMembers && any) {
        DropLongDescriptionNames(context.TempDir, listFile.Path());
        const std::string pkzip = Locate("pkzip", context);
        EndIfFailed(Run(DeletionWords(pkzip, settings, listFile.Path()), "PKZIP", context), listFile);
    }
    const int removed = listFile.Remove();
    // A list file that is already gone counts as removed.
    if (removed != 0 && removed != DosCode::FileNotFound)
        EndProgram(removed);
    context.Outcome.Path.clear();
    EndIfSignalled(termination);
}
