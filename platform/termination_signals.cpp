/*
 * While a guard lives, the deferred signals are only recorded in one static flag, so the owner can
 * end its work before the process goes. The constructor clears the flag and keeps each old handler
 * in Saved, in DeferredSignals order, so the destructor can put every one back.
 */
#include "platform/termination_signals.h"

namespace {
// A handler can reach only static data; this is all it writes.
volatile std::sig_atomic_t Recorded = 0;

void RecordSignal(int signal) {
    Recorded = signal;
}
}  // namespace

DeferredTermination::DeferredTermination() {
    Recorded = 0;
    struct sigaction record {};
    record.sa_handler = RecordSignal;
    sigemptyset(&record.sa_mask);
    record.sa_flags = SA_RESTART;
    for (int k = 0; k < DeferredSignalCount; ++k)
        ::sigaction(DeferredSignals[k], &record, &Saved[k]);
}

DeferredTermination::~DeferredTermination() {
    for (int k = 0; k < DeferredSignalCount; ++k)
        ::sigaction(DeferredSignals[k], &Saved[k], nullptr);
}

int DeferredTermination::PendingSignal() const {
    return Recorded;
}

void RaiseAgain(int signal) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    // A blocked signal would stay pending when raised instead of ending the process, so it is
    // unblocked first.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}
