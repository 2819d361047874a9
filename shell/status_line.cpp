#include "shell/status_line.h"

#include "services/program_exit.h"
#include "services/text_chars.h"

void ShowStatus(ShellContext& context, const std::string& message, int status, bool halt) {
    context.Terminal.Suspend();
    context.Output.Write("\a" + CutChars(message, 255) + " Status=" + std::to_string(status) + "\n");
    context.Terminal.Delay(2000);
    if (halt)
        EndProgram(StatusExitCode);
}
