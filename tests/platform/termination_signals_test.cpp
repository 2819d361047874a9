/*
 * Tests DeferredTermination, a guard that, while it exists, catches termination signals and
 * records them instead of letting them act. It also tests RaiseAgain, which ends the process by a
 * given signal.
 */
#include "platform/termination_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <csignal>

namespace {

// The counter is a volatile sig_atomic_t because the signal handler writes it.
volatile std::sig_atomic_t OwnHandlerCalls = 0;
void OwnHandler(int) {
    OwnHandlerCalls = OwnHandlerCalls + 1;
}

// An ASSERT failure in this void helper returns only from the helper, not from the test.
void Install(int signal, void (*handler)(int), struct sigaction& saved) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(signal, &action, &saved), 0);
}

// A null new action only reads the current handler and leaves it in place.
void (*CurrentHandler(int signal))(int) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

// For each of the four signals the guard records the signal instead of calling the installed
// handler. After the guard goes, that handler is back, and a second raise reaches it exactly once.
TEST(DeferredTermination, RecordsTheSignalAndPutsTheOldHandlerBack) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(signal);
        struct sigaction saved {};
        Install(signal, OwnHandler, saved);
        OwnHandlerCalls = 0;
        {
            const DeferredTermination guard;
            EXPECT_EQ(guard.PendingSignal(), 0);
            ASSERT_EQ(::raise(signal), 0);
            // Still running, the signal noted, the old handler not called.
            EXPECT_EQ(guard.PendingSignal(), signal);
            EXPECT_EQ(OwnHandlerCalls, 0);
        }
        EXPECT_EQ(CurrentHandler(signal), &OwnHandler);
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_EQ(OwnHandlerCalls, 1);
        ::sigaction(signal, &saved, nullptr);
    }
}

// The signal recorded by the first guard does not carry over into a new one.
TEST(DeferredTermination, ANewGuardStartsWithoutASignal) {
    {
        const DeferredTermination first;
        ASSERT_EQ(::raise(SIGTERM), 0);
        EXPECT_EQ(first.PendingSignal(), SIGTERM);
    }
    const DeferredTermination second;
    EXPECT_EQ(second.PendingSignal(), 0);
}

// The "threadsafe" style runs each death test in a freshly started copy of the program. RaiseAgain
// must kill the child even though SIGTERM has a handler and is blocked. The _exit(0) is reached
// only if RaiseAgain returns, and that fails the expectation.
TEST(RaiseAgainDeathTest, EndsTheProcessByTheSignalEvenWhenItWasHandledOrBlocked) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::signal(SIGTERM, OwnHandler);
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGTERM);
            ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
            RaiseAgain(SIGTERM);
            _exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    // Inside a live guard, which would otherwise catch SIGHUP, RaiseAgain must still end the
    // process by that signal.
    EXPECT_EXIT(
        {
            const DeferredTermination guard;
            RaiseAgain(SIGHUP);
            _exit(0);
        },
        ::testing::KilledBySignal(SIGHUP), "");
}

}  // namespace
