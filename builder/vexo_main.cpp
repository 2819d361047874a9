#include <chrono>
#include <iostream>
#include <new>
#include "builder/run_builder.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "services/program_exit.h"

namespace {
// An exception that should never happen ends the program quietly with this code.
constexpr int UnexpectedFailureCode = 255;
}

int main(int argc, char** argv)
{
    BuilderRun run;
    run.Out = &std::cout;
    int code = 0;
    try {
        run.Arguments.assign(argv + 1, argv + argc);
        run.CurrentDir = CurrentDirectory();
        run.Country = CountryFromLocale();
        run.TempDir = StartTempDir(EnvironmentValue("TEMP"));
        run.Random.seed(static_cast<std::mt19937::result_type>(
            std::chrono::system_clock::now().time_since_epoch().count()));
        run.IsDirectory = [](const std::string& path) { return IsDirectory(path); };
        const std::string interpreter = EnvironmentValue("COMSPEC");
        run.RunThroughInterpreter = [interpreter](const ProgramCommand& command) {
            std::cout.flush();
            return RunProgram(command, true, interpreter);
        };
        RunBuilder(run);
    } catch (const ProgramExit& exit) {
        code = exit.Code;
    } catch (const std::bad_alloc&) {
        code = 203;
    } catch (...) {
        code = UnexpectedFailureCode;
    }
    try {
        BuilderExit(code, run.Outcome, [] { WritePlainUsage(std::cout); }, std::cout);
    } catch (...) {
        // Nothing may follow or replace the outcome; the code stands.
    }
    return code;
}
