/*
 * The constructor blocks SIGINT, SIGTERM and SIGHUP and saves the previous mask, which the
 * destructor restores whole.
 */
#include "platform/signal_hold.h"

SignalHold::SignalHold() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    sigprocmask(SIG_BLOCK, &held, &Previous);
}

SignalHold::~SignalHold() {
    sigprocmask(SIG_SETMASK, &Previous, nullptr);
}
