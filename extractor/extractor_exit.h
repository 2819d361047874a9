#pragma once
#include <functional>
#include <optional>
#include <string>
#include "platform/terminal_text_output.h"

// What the outcome line may name, filled in as the run gets to know it.
struct ExtractorOutcome {
    std::string ArchiveName;
    // The outside program whose run failed ("PKUNZIP" or "PKZIP") and its
    // result: the load failure's code, or its exit status (128 + signal).
    std::string ProgramName = "PKUNZIP";
    int RunResult = 0;
    // The file a failure without a line of its own concerns.
    std::string Path;
    // The command line asked for the usage help; UnknownWord is the "--"
    // word that made it a usage error.
    bool UsageRequested = false;
    std::string UnknownWord;
};

// The line on standard output for an exit code, when the code has one.
[[nodiscard]] std::optional<std::string> OutcomeLine(int code, const ExtractorOutcome& outcome);

// The line on standard error for a non-zero code without an outcome line.
[[nodiscard]] std::string FailureLine(int code, const ExtractorOutcome& outcome);

using UsageHook = std::function<void()>;
using ErrorWriter = std::function<void(const std::string&)>;

// talmer's one exit procedure, run exactly once whatever the way out: 0
// writes nothing; the usage code shows the help pages and the version box
// (after a line on standard error naming an unknown "--" word); every
// other code writes its outcome line, or a line on standard error. The
// normal screen is never cleared.
void ExtractorExit(int code,
                   const ExtractorOutcome& outcome,
                   const UsageHook& showUsage,
                   TextOutput& out,
                   const ErrorWriter& writeError);
