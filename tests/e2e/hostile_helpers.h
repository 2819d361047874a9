#pragma once
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

// For runs of the real programs on hostile input: a time limit, and a record
// of everything outside the directories a run may change.

// Every file and directory below root (relative name to content, for files
// over 1 MB size and time; directories end in "/" and have none), leaving out the names that start with one of
// skipped (relative to root).
std::map<std::string, std::string> TreeOutside(const std::string& root, const std::vector<std::string>& skipped);

// Runs program in workDir with exactly environment, the arguments (shell
// words) and standard input from /dev/null, killed after seconds (status 124
// or 137 then).
RunResult RunWithin(const std::string& workDir,
                    const std::map<std::string, std::string>& environment,
                    const std::string& program,
                    const std::string& arguments,
                    int seconds = 60);

// The run ended by itself: no time-out (124), no crash or kill (128 + signal).
bool EndedByItself(int status);
// A run that refused its input: it ended by itself (no signal, no time-out)
// with a non-zero code and said something.
void ExpectRefusedCleanly(const RunResult& result);
// Nothing the run wrote can drive a terminal: no escape or other control
// byte but tab, CR, LF and BEL.
void ExpectNoControlBytes(const RunResult& result);

// Prints what a run gave ("[ outcome  ] what: status, first line"), for the
// figures in docs/RELIABILITY.md.
void PrintOutcome(const std::string& what, const RunResult& result);
