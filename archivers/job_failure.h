#pragma once
#include <functional>
#include <ostream>
#include <string>

// Reports a failure as "program: message" on the error stream, control
// characters escaped.
void ReportProblem(std::ostream& err, const std::string& program, const std::string& message);

// Reports the failure and ends the program with code; destructors on the way
// out discard a half-built archive and close what is open.
[[noreturn]] void FailJob(std::ostream& err, const std::string& program, int code, const std::string& message);

// Runs job and gives its exit status: the one place where the end of the
// program (EndProgram) is caught, and where no exception gets past.
[[nodiscard]] int RunJob(const std::string& program, std::ostream& err, const std::function<int()>& job);

// Flushes out (the progress lines, or the members' bytes with pkunzip -c); a
// failed write is reported, and a run that had gone well ends with the write
// failure status instead.
[[nodiscard]] int FinishOutput(const std::string& program, std::ostream& out, std::ostream& err, int status);
