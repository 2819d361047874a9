#include "vexo_run_helpers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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
