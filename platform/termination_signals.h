#pragma once
#include <csignal>

// The signals that end the program by default and are deferred: SIGTERM,
// SIGHUP, and the terminal's Ctrl-C (SIGINT) and Ctrl-\ (SIGQUIT).
constexpr int DeferredSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int DeferredSignalCount = sizeof DeferredSignals / sizeof DeferredSignals[0];

// While a DeferredTermination lives, none of DeferredSignals ends the
// process: the handler only records the signal, so that the owner can finish
// or abandon its work and remove its files before the program ends by that
// signal. Interrupted system calls restart. The destructor puts the previous
// handlers back. One guard at a time.
class DeferredTermination {
public:
    DeferredTermination();
    ~DeferredTermination();
    DeferredTermination(const DeferredTermination&) = delete;
    DeferredTermination& operator=(const DeferredTermination&) = delete;

    // The last deferred signal that arrived, 0 when none has.
    int PendingSignal() const;

private:
    struct sigaction Saved[DeferredSignalCount] {};
};

// Ends the process by signal: its default disposition, unblocked, then raised.
// Returns only if the signal could not end the process.
void RaiseAgain(int signal);
