/*
 * Sets up a scratch tree for one test, with copies of vexo, a recording pkzip shell script and a
 * run environment, and it starts, waits for and watches child processes. The constructor makes the
 * four subdirectories and places vexo in FakeBin. FakePkzip later writes the script beside that
 * copy, which is then the pkzip it runs. StartInBackground forks and execs the program directly.
 * WaitForEnd, WaitSignalDelivered and WaitForFile all poll through PollUntil, sharing one
 * 60-second limit and a 20 ms step.
 */
#include "vexo_run_helpers.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

VexoScratch::VexoScratch() {
    Root = Dir.Path();
    Work = Root + "work/";
    Temp = Root + "temp/";
    FakeBin = Root + "fakebin/";
    Record = Root + "record/";
    // Root already exists because Dir made it, so create_directory only needs to make one level.
    for (const std::string& dir : {Work, Temp, FakeBin, Record})
        std::filesystem::create_directory(dir);
    VexoIn(FakeBin);
}

std::string VexoScratch::VexoIn(const std::string& dir) const {
    std::filesystem::create_directories(dir);
    for (const char* name : {"vexo", "vexo.hlp"}) {
        const std::string from = BinDir() + "/" + name;
        const std::string to = dir + name;
        // Skipping an existing file lets VexoFor be called again for the same directory without
        // replacing what is already there.
        if (Exists(to))
            continue;
        // A hard link where the file systems allow it: quicker than a copy.
        std::error_code error;
        std::filesystem::create_hard_link(from, to, error);
        // If the hard link fails, for example across file systems, a full copy is made instead.
        if (error)
            std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    }
    return dir + "vexo";
}

std::string VexoScratch::VexoFor(const std::string& pathFirst) const {
    // Both spellings of BinDir() use the built program in place. Any other directory gets a copy:
    // "/x/fakebin" becomes "/x/fakebin/" and returns "/x/fakebin/vexo".
    if (pathFirst == BinDir() || pathFirst == BinDir() + "/")
        return BinDir() + "/vexo";
    return VexoIn(pathFirst.back() == '/' ? pathFirst : pathFirst + "/");
}

void VexoScratch::FiveFiles() {
    for (const char* name : {"a.c", "notes.txt", "readme.txt", "report.doc", "xray.bin"})
        WriteFile(Work + name, std::string("content of ") + name + "\n");
    WriteFile(Work + "DESCRIPT.ION",
              "readme.txt Read me first\r\n"
              "report.doc The yearly report\r\n"
              "notes.txt Meeting notes\x04"
              "Aalt notes\r\n");
}

void VexoScratch::FakePkzip(int status, const std::string& printed) {
    // The script empties record/args and then writes each argument on its own line. An argument
    // starting with @ names a list file, which it copies to record/list. If the list's last line,
    // with CR removed, has a base name starting with vexo_, that file goes to record/member.
    WriteFile(FakeBin + "pkzip",
              "#!/bin/sh\n"
              "rec=" +
                  ShellQuote(Record) +
                  "\n"
                  ": > \"$rec/args\"\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$rec/args\"; done\n"
                  "for a in \"$@\"; do case \"$a\" in @*) cp \"${a#@}\" \"$rec/list\";; esac; done\n"
                  "cat > \"$rec/comments\"\n"
                  "last=$(tail -n 1 \"$rec/list\" 2>/dev/null | tr -d '\\r')\n"
                  "case \"${last##*/}\" in vexo_*) cp \"$last\" \"$rec/member\";; esac\n"
                  "printf '%s' " +
                  ShellQuote(printed) +
                  "\n"
                  "exit " +
                  std::to_string(status) + "\n");
    // owner_all includes execute permission, without which running pkzip from PATH would fail.
    std::filesystem::permissions(FakeBin + "pkzip", std::filesystem::perms::owner_all);
}

std::map<std::string, std::string> VexoScratch::Environment(const std::string& pathFirst) const {
    // pathFirst comes before the system directories, so its pkzip is found first.
    return {{"TEMP", Temp}, {"COMSPEC", "/bin/sh"}, {"PATH", pathFirst + ":/usr/bin:/bin"}};
}

namespace {
// Long enough for a slow, shared machine; only a hanging program reaches it.
constexpr auto PatienceLimit = std::chrono::seconds(60);
constexpr auto PollStep = std::chrono::milliseconds(20);

bool PollUntil(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + PatienceLimit;
    // The condition is tested before any sleep, so a condition that already holds returns true at
    // once.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(PollStep);
    }
    return true;
}

// The hexadecimal signal mask of a "Name:" line of /proc/<pid>/status.
unsigned long long StatusMask(const std::string& status, const std::string& name) {
    const std::size_t at = status.find("\n" + name + ":");
    if (at == std::string::npos)
        return 0;
    // The offset skips "\n", the name and ":". strtoull skips the tab and stops at the newline, so
    // "\nSigPnd:\t0000000000004000" gives 0x4000. A missing line gives 0.
    return std::strtoull(status.c_str() + at + name.size() + 2, nullptr, 16);
}
}  // namespace

int StartInBackground(const std::vector<std::string>& argv,
                      const std::string& dir,
                      const std::map<std::string, std::string>& environment,
                      const std::string& outputFile) {
    // Every string is built before fork, so the child only passes pointers that are already
    // prepared. These vectors must stay alive until execve.
    std::vector<std::string> settings;
    for (const auto& [name, value] : environment)
        settings.push_back(name + "=" + value);
    std::vector<char*> args, envp;
    for (const std::string& word : argv)
        args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);
    for (const std::string& setting : settings)
        envp.push_back(const_cast<char*>(setting.c_str()));
    envp.push_back(nullptr);

    const pid_t pid = fork();
    // The parent gets the child's pid, or -1 if fork failed.
    if (pid != 0)
        return pid;
    // The child: only async-signal-safe calls from here on.
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // If any setup step fails, the child leaves with _exit(127), so the parent's atexit handlers
    // and stdio buffers are never run in the copy.
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || chdir(dir.c_str()) != 0)
        _exit(127);
    // execve does not search PATH, so argv[0] must be a path.
    execve(args[0], args.data(), envp.data());
    _exit(127);
}

int WaitForEnd(int pid) {
    int status = 0;
    // WNOHANG keeps waitpid from blocking, which lets the poll reach its time limit.
    const bool ended = PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (ended)
        return status;
    // Killing and then reaping leaves no zombie behind.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

bool WaitSignalDelivered(int pid, int signal) {
    // Signal n is bit n-1, so SIGTERM (15) is 0x4000.
    const unsigned long long bit = 1ULL << (signal - 1);
    return PollUntil([&] {
        const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
        // An unreadable status file or a zombie state counts as delivered, since the process has
        // ended.
        if (status.empty() || status.find("\nState:\tZ") != std::string::npos)
            return true;
        // The signal can be pending for the thread or for the whole process, so both masks are
        // checked.
        return ((StatusMask(status, "SigPnd") | StatusMask(status, "ShdPnd")) & bit) == 0;
    });
}

bool WaitForFile(const std::string& path) {
    return PollUntil([&] { return Exists(path); });
}
