#include "platform/process.h"

#include "platform/dos_error.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>

extern char** environ;

namespace {

// While the child runs, an interrupt from the terminal is the child's business:
// this program ignores it, as the system's own command runner does, and gets
// to clean up after the child ends. A SIGCHLD left ignored would make the
// child's status unobtainable, so it is set to the default for the wait.
class WaitSignalGuard {
public:
    WaitSignalGuard() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGINT, &ignore, &SavedInterrupt);
        ::sigaction(SIGQUIT, &ignore, &SavedQuit);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        ::sigaction(SIGCHLD, &standard, &SavedChild);
    }
    ~WaitSignalGuard() {
        ::sigaction(SIGINT, &SavedInterrupt, nullptr);
        ::sigaction(SIGQUIT, &SavedQuit, nullptr);
        ::sigaction(SIGCHLD, &SavedChild, nullptr);
    }
    WaitSignalGuard(const WaitSignalGuard&) = delete;
    WaitSignalGuard& operator=(const WaitSignalGuard&) = delete;

private:
    struct sigaction SavedInterrupt {};
    struct sigaction SavedQuit {};
    struct sigaction SavedChild {};
};

// The child starts with the usual signal handling, whatever this program set.
class SpawnAttributes {
public:
    SpawnAttributes() {
        Ready = ::posix_spawnattr_init(&Attributes) == 0;
        if (!Ready)
            return;
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGCHLD})
            sigaddset(&defaults, signal);
        sigset_t noneBlocked;
        sigemptyset(&noneBlocked);
        ::posix_spawnattr_setsigdefault(&Attributes, &defaults);
        ::posix_spawnattr_setsigmask(&Attributes, &noneBlocked);
        ::posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() {
        if (Ready)
            ::posix_spawnattr_destroy(&Attributes);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* Get() const { return Ready ? &Attributes : nullptr; }

private:
    posix_spawnattr_t Attributes{};
    bool Ready = false;
};

}  // namespace

int SpawnAndWait(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty())
        return DosCode::FileNotFound;
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& word : argv)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);

    // What this program has written so far comes before the child's output.
    std::cout.flush();
    std::fflush(nullptr);

    const SpawnAttributes attributes;
    const WaitSignalGuard guard;
    pid_t child = 0;
    const int spawnError = ::posix_spawn(&child, arguments[0], nullptr, attributes.Get(), arguments.data(), environ);
    if (spawnError != 0)
        return DosErrorFromErrno(spawnError);

    int status = 0;
    for (;;) {
        if (::waitpid(child, &status, 0) == child)
            break;
        if (errno != EINTR)
            return DosErrorFromErrno(errno);
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return DosCode::GeneralFailure;
}
