#pragma once
#include <csignal>

// While a SignalHold lives, SIGINT, SIGTERM and SIGHUP are blocked: a write
// that must not be cut in half (a temporary file that is renamed into place
// at its end) runs to its end. A signal that came meanwhile stays pending and
// takes effect when the destructor puts the previous mask back, at a point
// where nothing half-written exists.
class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

private:
    sigset_t Previous{};
};
