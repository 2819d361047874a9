#pragma once
#include <csignal>

// While a DeferredTermination lives, SIGTERM and SIGHUP do not end the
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
    struct sigaction SavedTerminate {};
    struct sigaction SavedHangup {};
};

// Ends the process by signal: its default disposition, unblocked, then raised.
// Returns only if the signal could not end the process.
void RaiseAgain(int signal);
