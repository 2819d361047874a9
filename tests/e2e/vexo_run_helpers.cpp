#include "vexo_run_helpers.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tmux_helpers.h"

std::string BinDir() { return TEST_BIN_DIR; }

VexoScratch::VexoScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexo-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Root = pattern + "/";
    Work = Root + "work/";
    Temp = Root + "temp/";
    FakeBin = Root + "fakebin/";
    Record = Root + "record/";
    for (const std::string& dir : {Work, Temp, FakeBin, Record}) std::filesystem::create_directory(dir);
}

VexoScratch::~VexoScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
}

void VexoScratch::FiveFiles() {
    for (const char* name : {"a.c", "notes.txt", "readme.txt", "report.doc", "xray.bin"})
        WriteFile(Work + name, std::string("content of ") + name + "\n");
    WriteFile(Work + "DESCRIPT.ION",
              "readme.txt Read me first\r\n"
              "report.doc The yearly report\r\n"
              "notes.txt Meeting notes\x04" "Aalt notes\r\n");
}

void VexoScratch::FakePkzip(int status, const std::string& printed) {
    WriteFile(FakeBin + "pkzip",
              "#!/bin/sh\n"
              "rec=" + ShellQuote(Record) + "\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$rec/args\"; done\n"
              "cat > \"$rec/comments\"\n"
              "printf '%s' " + ShellQuote(printed) + "\n"
              "exit " + std::to_string(status) + "\n");
    std::filesystem::permissions(FakeBin + "pkzip", std::filesystem::perms::owner_all);
}

std::map<std::string, std::string> VexoScratch::Environment(const std::string& pathFirst) const {
    return {{"TEMP", Temp}, {"COMSPEC", "/bin/sh"}, {"PATH", pathFirst + ":/usr/bin:/bin"}};
}

namespace {
// Creating a file in dir fails with EACCES (a file that gets made is removed).
bool CreationDenied(const std::string& dir) {
    const std::string probe = dir + "vexo-access-probe.tmp";
    const int fd = open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd >= 0) {
        close(fd);
        unlink(probe.c_str());
        return false;
    }
    return errno == EACCES;
}
}  // namespace

std::string AccessDeniedDir(const std::string& parent) {
    const std::string locked = parent + "locked/";
    if ((mkdir(locked.c_str(), 0555) == 0 || errno == EEXIST) && CreationDenied(locked)) return locked;
    if (CreationDenied("/sys/")) return "/sys/";
    return "";
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) { return ReadWholeFile(path); }

bool PathExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> NamesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

PipedResult RunPiped(const std::string& commandLine) {
    PipedResult result;
    FILE* pipe = popen(("(" + commandLine + ") </dev/null 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.Output.append(buffer, got);
    int status = pclose(pipe);
    if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.Status = 128 + WTERMSIG(status);
    return result;
}

namespace {
// Long enough for a slow, shared machine; only a hanging program reaches it.
constexpr auto PatienceLimit = std::chrono::seconds(60);
constexpr auto PollStep = std::chrono::milliseconds(20);

bool PollUntil(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + PatienceLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(PollStep);
    }
    return true;
}

// The hexadecimal signal mask of a "Name:" line of /proc/<pid>/status.
unsigned long long StatusMask(const std::string& status, const std::string& name) {
    const std::size_t at = status.find("\n" + name + ":");
    if (at == std::string::npos) return 0;
    return std::strtoull(status.c_str() + at + name.size() + 2, nullptr, 16);
}
}  // namespace

int StartInBackground(const std::vector<std::string>& argv, const std::string& dir,
                      const std::map<std::string, std::string>& environment, const std::string& outputFile) {
    std::vector<std::string> settings;
    for (const auto& [name, value] : environment) settings.push_back(name + "=" + value);
    std::vector<char*> args, envp;
    for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);
    for (const std::string& setting : settings) envp.push_back(const_cast<char*>(setting.c_str()));
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: only async-signal-safe calls from here on.
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || chdir(dir.c_str()) != 0)
        _exit(127);
    execve(args[0], args.data(), envp.data());
    _exit(127);
}

int WaitForEnd(int pid) {
    int status = 0;
    const bool ended = PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (ended) return status;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

bool WaitSignalDelivered(int pid, int signal) {
    const unsigned long long bit = 1ULL << (signal - 1);
    return PollUntil([&] {
        const std::string status = ReadWholeFile("/proc/" + std::to_string(pid) + "/status");
        if (status.empty() || status.find("\nState:\tZ") != std::string::npos) return true;
        return ((StatusMask(status, "SigPnd") | StatusMask(status, "ShdPnd")) & bit) == 0;
    });
}

bool WaitForFile(const std::string& path) {
    return PollUntil([&] { return PathExists(path); });
}
