/*
 * Locates the help file along a list of directories, reads it whole and decodes its pages. A
 * missing file ends the program; a read error keeps its DOS code, a failed decode becomes
 * BadLibraryStatus, and either is passed to ShowStatus before the library is returned.
 */
#include "shell/help_library.h"

#include "platform/file_handle.h"
#include "platform/paths.h"
#include "services/program_exit.h"
#include "services/program_runner.h"
#include "shell/status_line.h"

namespace {
int ReadWholeFile(const std::string& path, std::string& bytes) {
    FileHandle file;
    // Any error returns at once with the bytes read so far left in bytes; a read of 0 bytes marks
    // the end.
    int result = file.OpenForReading(path);
    if (result != 0)
        return result;
    char buffer[4096];
    for (;;) {
        std::size_t got = 0;
        result = file.Read(buffer, sizeof buffer, got);
        if (result != 0)
            return result;
        if (got == 0)
            return 0;
        bytes.append(buffer, got);
    }
}
}  // namespace

std::vector<std::string> HelpDirectories(const std::string& programDir, const std::string& pathValue) {
    std::vector<std::string> dirs;
    if (!programDir.empty()) {
        dirs.push_back(programDir);
        // Both entries depend on programDir, so an empty one adds neither.
        dirs.push_back(WithTrailingSlash(programDir) + "../share/vexo-talmer");
    }
#ifdef VEXO_DATA_DIR
    dirs.push_back(VEXO_DATA_DIR);
#endif
    const std::vector<std::string> path = PathDirectories(pathValue);
    dirs.insert(dirs.end(), path.begin(), path.end());
    return dirs;
}

HelpLibrary OpenHelpLibrary(ShellContext& context, const std::string& programDir, const std::string& pathValue) {
    const ShellTexts& texts = context.Texts;
    std::string path;
    if (!FindInDirectories(texts.HelpFileName, path, HelpDirectories(programDir, pathValue), false)) {
        context.Output.Write(texts.MissingHelpPrefix + ": Can't find help file.\n");
        EndProgram(MissingHelpExitCode);
    }
    std::string bytes;
    int status = ReadWholeFile(path, bytes);
    HelpLibrary library;
    // Decoding is tried only after a clean read, so a read error keeps its own code instead of
    // becoming BadLibraryStatus.
    if (status == 0 && DecodeHelpLibrary(bytes, texts.HelpSignature, library.Pages) != HelpDecodeResult::Ok)
        status = BadLibraryStatus;
    if (status != 0)
        ShowStatus(context, texts.LibraryFailureMessage, status, true);
    return library;
}
