/*
 * Holds the failure handling shared by the archiver jobs. ReportProblem prints an escaped
 * "program: message" line. FailJob reports the problem and then calls EndProgram, whose
 * ProgramExit RunJob catches and turns into a returned status. FinishOutput turns a failed write
 * to standard output into a WriteFailure status.
 */
#include "archivers/job_failure.h"

#include <exception>
#include <new>

#include "archivers/exit_codes.h"
#include "archivers/shown_text.h"
#include "services/program_exit.h"

void ReportProblem(std::ostream& err, const std::string& program, const std::string& message) {
    err << ShownText(program) << ": " << ShownText(message) << '\n';
    // Flushed so that the message is out before the program ends or writes anything further.
    err.flush();
}

void FailJob(std::ostream& err, const std::string& program, int code, const std::string& message) {
    ReportProblem(err, program, message);
    EndProgram(code);
}

int RunJob(const std::string& program, std::ostream& err, const std::function<int()>& job) {
    try {
        return job();
    } catch (const ProgramExit& exit) {
        // The problem was already reported before EndProgram was called, so only the code is
        // passed on.
        return exit.Code;
    } catch (const std::bad_alloc&) {
        ReportProblem(err, program, "out of memory");
    } catch (const std::exception& error) {
        ReportProblem(err, program, error.what());
    }
    // Only the bad_alloc and std::exception branches reach this line, and both end with the
    // WriteFailure status after their report.
    return ArchiverExit::WriteFailure;
}

int FinishOutput(const std::string& program, std::ostream& out, std::ostream& err, int status) {
    out.flush();
    if (out)
        return status;
    ReportProblem(err, program, "cannot write to standard output");
    // An earlier failure status is kept. For example, BadArchive stays BadArchive, while Success
    // becomes WriteFailure.
    return status == ArchiverExit::Success ? ArchiverExit::WriteFailure : status;
}
