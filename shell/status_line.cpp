#include "shell/status_line.h"

#include "services/program_exit.h"
#include "services/text_chars.h"

void ShowStatus(ShellContext& context, const std::string& message, int status, bool halt) {
    context.Terminal.Suspend();
    const std::string line = CutChars(message, 255) + " Status=" + std::to_string(status) + "\n";
    const std::string missing = context.Terminal.NoFullScreenReason();
    if (missing.empty()) {
        context.Output.Write("\a" + line);
    } else {
        // No terminal to ring or to draw on: a line for whoever reads the errors.
        std::string why = line;
        // Both programs run without a terminal with -a, which builds no window.
        if (status == NoTerminalStatus)
            why += context.Texts.MissingHelpPrefix + ": no terminal to draw on: " + missing +
                   ". Use -a to run without the pick list.\n";
        context.Output.WriteError(why);
    }
    context.Terminal.Delay(2000);
    if (halt)
        EndProgram(StatusExitCode);
}
