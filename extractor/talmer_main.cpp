#include <cstdio>
#include <optional>
#include <utility>
#include "extractor/exit_codes.h"
#include "extractor/run_extractor.h"
#include "extractor/screen_picker.h"
#include "extractor/talmer_shell_texts.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/terminal_session.h"
#include "platform/terminal_text_output.h"
#include "platform/termination_signals.h"
#include "services/program_exit.h"
#include "services/program_stage.h"
#include "services/temp_dir.h"
#include "shell/help_library.h"
#include "shell/help_viewer.h"
#include "shell/usage_exit.h"

namespace {
const std::string VersionLine = "TALMER Ver 2.01";

// Runs one stage; how it ends the program, or nothing when it returns.
template <typename Stage>
std::optional<ProgramExit> EndOfStage(Stage&& stage) {
    return ::EndOf(std::forward<Stage>(stage), ExtractorExitCode::OutOfMemory, ExtractorExitCode::Unexpected);
}

// TEMP, else TMPDIR, else /tmp: the directory extracted into is no place
// for our lists.
std::string TempDirFromEnvironment() {
    for (const char* name : {"TEMP", "TMPDIR"}) {
        const std::string dir = StartTempDir(EnvironmentValue(name));
        if (!dir.empty())
            return dir;
    }
    return "/tmp/";
}

void WriteError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// "--help": both help pages as plain text.
void WritePlainHelp(TextOutput& output, const HelpLibrary& help) {
    for (const char* name : {"Help1", "Help2"})
        if (const HelpPage* page = FindHelpPage(help.Pages, name))
            output.Write(HelpPageText(*page, output.Utf8()) + "\n");
}
}  // namespace

int main(int argc, char** argv) {
    TerminalSession terminal;
    StandardTextOutput output;
    const ShellTexts texts = TalmerShellTexts();
    ShellContext shell{terminal, output, texts};
    HelpLibrary help;
    ExtractorRun run;

    // Start-up. No exit procedure is in place yet: whatever ends the program
    // here has already said so itself.
    if (const std::optional<ProgramExit> startEnd = EndOfStage([&] {
            help = OpenHelpLibrary(shell, RunningProgramDirectory(), EnvironmentValue("PATH"));
            run.TempDir = TempDirFromEnvironment();
        })) {
        // The help file is missing: a run that did nothing is no success.
        return startEnd->Code == ExtractorExitCode::Success ? ExtractorExitCode::FileNotFound : startEnd->Code;
    }

    ScreenPicker picker(shell, help);
    const ProgramExit end = EndOfStage([&] {
                                run.Arguments.assign(argv + 1, argv + argc);
                                run.CurrentDir = CurrentDirectory();
                                run.Country = CountryFromLocale();
                                run.ProgramDir = RunningProgramDirectory();
                                run.PathValue = EnvironmentValue("PATH");
                                run.IsDirectory = [](const std::string& path) { return IsDirectory(path); };
                                run.Picker = &picker;
                                run.RunDirect = [&terminal](const ProgramCommand& command) {
                                    // The outside program writes to the normal screen.
                                    terminal.Suspend();
                                    std::fflush(stdout);
                                    return RunProgram(command, false, std::string());
                                };
                                RunExtractor(run);
                            }).value_or(ProgramExit(ExtractorExitCode::Success));

    terminal.Suspend();
    // A termination signal: the list file is gone already. No outcome line;
    // the program ends by the signal, so that whoever started it sees why.
    if (end.Signal != 0) {
        std::fflush(stdout);
        RaiseAgain(end.Signal);
        return end.Code;
    }
    if (end.Code == ExtractorExitCode::Success && run.Request == CommandRequest::PlainHelp) {
        WritePlainHelp(output, help);
        return ExtractorExitCode::Success;
    }
    if (end.Code == ExtractorExitCode::Success && run.Request == CommandRequest::Version) {
        output.Write(VersionLine + "\n");
        return ExtractorExitCode::Success;
    }

    // The exit procedure: its line goes to the normal screen, after the full
    // screen has been handed back, and nothing follows it.
    const int code = end.Code;
    const std::optional<ProgramExit> exitEnd = EndOfStage([&] {
        ExtractorExit(
            code, run.Outcome, [&] { RunUsageExit(shell, help); }, output, WriteError);
    });
    // The help pages that cannot be shown end the program with their own code.
    return exitEnd ? exitEnd->Code : code;
}
