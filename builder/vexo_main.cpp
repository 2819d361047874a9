#include <chrono>
#include <cstdio>
#include <optional>
#include <utility>
#include "builder/exit_codes.h"
#include "builder/run_builder.h"
#include "builder/screen_picker.h"
#include "builder/vexo_shell_texts.h"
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
#include "shell/usage_exit.h"

namespace {
// Runs one stage; how it ends the program, or nothing when it returns.
template <typename Stage>
std::optional<ProgramExit> EndOf(Stage&& stage) {
    return ::EndOf(std::forward<Stage>(stage), BuilderExitCode::OutOfMemory, BuilderExitCode::UnexpectedFailure);
}

template <typename Stage>
std::optional<int> EndCodeOf(Stage&& stage) {
    const std::optional<ProgramExit> end = EndOf(std::forward<Stage>(stage));
    return end ? std::optional<int>(end->Code) : std::nullopt;
}
}  // namespace

int main(int argc, char** argv) {
    TerminalSession terminal;
    StandardTextOutput output;
    StandardErrorOutput errors;
    const ShellTexts texts = VexoShellTexts();
    ShellContext shell{terminal, output, texts};
    HelpLibrary help;
    BuilderRun run;

    // Start-up. No exit procedure is in place yet: whatever ends the program
    // here has already said so itself (a missing or unusable help file).
    const std::string programDir = RunningProgramDirectory();
    const std::optional<int> startEnd = EndCodeOf([&] {
        help = OpenHelpLibrary(shell, programDir, EnvironmentValue("PATH"));
        run.TempDir = StartTempDir(EnvironmentValue("TEMP"), EnvironmentValue("TMPDIR"));
        run.Random.seed(
            static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    });
    if (startEnd)
        return *startEnd;

    ScreenPicker picker(shell);
    const ProgramExit end = EndOf([&] {
                                run.Arguments.assign(argv + 1, argv + argc);
                                run.CurrentDir = CurrentDirectory();
                                run.Country = CountryFromLocale();
                                run.IsDirectory = [](const std::string& path) { return IsDirectory(path); };
                                run.Picker = &picker;
                                // The pkzip beside vexo, by its full path; else the interpreter's PATH search.
                                std::string beside;
                                if (FindInDirectories("pkzip", beside, {programDir}, true))
                                    run.Archiver = beside;
                                const std::string interpreter = EnvironmentValue("COMSPEC");
                                run.RunThroughInterpreter = [&terminal, interpreter](const ProgramCommand& command) {
                                    // The archiver writes to the normal screen.
                                    terminal.Suspend();
                                    std::fflush(stdout);
                                    return RunProgram(command, true, interpreter);
                                };
                                RunBuilder(run);
                            }).value_or(ProgramExit(BuilderExitCode::Success));

    // A termination signal: the files are gone already. No outcome line; the
    // terminal is handed back and the program ends by the signal, so that
    // whoever started it sees why.
    if (end.Signal != 0) {
        terminal.Suspend();
        std::fflush(stdout);
        RaiseAgain(end.Signal);
        return end.Code;
    }

    // The exit procedure: its line goes to the normal screen, after the
    // full screen has been handed back, and nothing follows it.
    terminal.Suspend();
    const int code = end.Code;
    const std::optional<int> exitEnd = EndCodeOf([&] {
        BuilderExit(
            end, run.Outcome, [&](bool plainText) { RunUsageExit(shell, help, plainText); }, output, errors);
    });
    // The help pages that cannot be shown end the program with their own code.
    return exitEnd.value_or(code);
}
