#include "builder/archive_job.h"

#include "builder/archive_order.h"
#include "builder/exit_codes.h"
#include "builder/member_name.h"
#include "platform/dos_error.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/termination_signals.h"
#include "services/description_file.h"
#include "services/program_exit.h"
#include "services/temporary_file.h"
#include "services/text_chars.h"
#include "services/text_file.h"

namespace {

// A failed write or close ends the program, naming the file.
void CheckWritten(int code, const TemporaryFile& file) {
    EndProgramOnFailure(code, "Cannot write", file.Path());
}

void WriteLine(TextWriter& writer, const TemporaryFile& file, const std::string& text) {
    CheckWritten(writer.Write(text), file);
    CheckWritten(writer.WriteLineEnd(), file);
}

// Ends the program when a temporary file cannot be made in dir ("not found"
// in a directory that is there: one that takes no files, such as /proc).
void CheckCreated(int code, const std::string& dir) {
    EndProgramOnFailure(BuilderExitCode::ForFailureOnPath(code), "Cannot create a temporary file", dir);
}

// Creates a unique temporary file and hands it to owner and writer.
void CreateTempFile(const std::string& dir, const std::string& prefix, TemporaryFile& owner, TextWriter& writer) {
    FileHandle file;
    std::string path;
    CheckCreated(file.CreateUnique(dir, prefix, ".tmp", path), dir);
    owner.Own(path);
    writer.Attach(std::move(file));
}

// A file the archiver has already taken away (with "-m" it moves the member
// too) counts as removed.
void RemoveTemporary(TemporaryFile& file) {
    const std::string path = file.Path();
    const int code = file.Remove();
    if (code != DosCode::FileNotFound)
        EndProgramOnFailure(code, "Cannot remove a temporary file", path);
}

// A termination signal that came in the meantime ends the program here, where
// the temporary files can still be removed on the way out.
void EndIfSignalled(const DeferredTermination& termination) {
    if (const int signal = termination.PendingSignal())
        EndProgramBySignal(signal);
}

bool ArchiveExists(const std::string& archiveName) {
    return !archiveName.empty() && PathExists(archiveName) && !IsEnterableDirectory(archiveName);
}

// The entry's description line when it must travel whole in the member.
bool ReadLongLine(FileList& list, const FileEntry& entry, DescriptionLine& line) {
    if (entry.LinePos < 0 || !list.Descriptions.Opened)
        return false;
    // A line that cannot be found again gets no member line.
    if (!list.Descriptions.Reader.SeekLine(entry.LinePos))
        return false;
    ReadDescriptionLine(list.Descriptions.Reader, line);
    return IsLongLine(line, [&](const std::string& name) { return list.Find(name) == &entry; });
}

}  // namespace

std::vector<std::string> ZipCommandWords(const std::string& archiver,
                                         const BuilderSettings& settings,
                                         const std::string& listFile) {
    std::vector<std::string> words{archiver};
    words.insert(words.end(), settings.ZipOptionWords.begin(), settings.ZipOptionWords.end());
    words.push_back(settings.ArchiveName);
    words.push_back("@" + listFile);
    return words;
}

void RunArchiveJob(std::unique_ptr<FileList> list,
                   const BuilderSettings& settings,
                   ArchiveJobContext& context,
                   int& zipErrorLevel) {
    // Made first, so that it goes last: a termination signal waits until the
    // files are removed.
    const DeferredTermination termination;
    // The owners outlive the writers, so every file is closed before it is removed.
    TemporaryFile listFile, commentFile, memberFile;
    TextWriter listWriter, commentWriter, memberWriter;
    CreateTempFile(context.TempDir, "ziptmp1-", listFile, listWriter);
    CreateTempFile(context.TempDir, "ziptmp2-", commentFile, commentWriter);
    std::string memberName;
    {
        FileHandle file;
        CheckCreated(CreateMemberFile(context.TempDir, context.Random, file, memberName), context.TempDir);
        memberFile.Own(context.TempDir + memberName);
        memberWriter.Attach(std::move(file));
    }

    if (ArchiveExists(settings.ArchiveName))
        ApplyArchiveOrder(*list, settings.ArchiveName);

    std::size_t markedCount = 0;
    bool anyLongLine = false;
    DescriptionLine line;
    for (std::size_t row = 1; row <= list->Count(); ++row) {
        const FileEntry& entry = list->GetRow(row);
        if (!entry.Marked)
            continue;
        ++markedCount;
        WriteLine(listWriter, listFile, settings.SourceDir + PadRight(std::string(list->Name(entry)), 12));
        WriteLine(commentWriter, commentFile, std::string(list->Description(entry)));
        if (ReadLongLine(*list, entry, line)) {
            if (!WriteDescriptionLine(memberWriter, line))
                CheckWritten(DosCode::WriteError, memberFile);
            CheckWritten(memberWriter.WriteLineEnd(), memberFile);
            anyLongLine = true;
        }
    }
    if (anyLongLine) {
        // pkzip stores it under its own name alone.
        WriteLine(listWriter, listFile, memberFile.Path());
        WriteLine(commentWriter, commentFile, LongDescriptionComment);
    }
    CheckWritten(listWriter.Close(), listFile);
    CheckWritten(commentWriter.Close(), commentFile);
    CheckWritten(memberWriter.Close(), memberFile);

    if (markedCount > 0) {
        ProgramCommand command;
        command.Words = ZipCommandWords(context.Archiver, settings, listFile.Path());
        command.InputFile = commentFile.Path();
        // The list is not needed any more; its memory goes back before the run.
        list.reset();
        EndIfSignalled(termination);
        // The archiver runs to its end: it writes the archive whole or not at all.
        zipErrorLevel = context.RunThroughInterpreter(command);
        EndIfSignalled(termination);
    }

    RemoveTemporary(listFile);
    RemoveTemporary(commentFile);
    RemoveTemporary(memberFile);
    EndIfSignalled(termination);
    if (zipErrorLevel != 0)
        EndProgram(BuilderExitCode::ArchiverFailed);
}
