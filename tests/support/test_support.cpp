/*
 * Filesystem and process helpers for tests. ScratchDir makes a private directory under the system
 * temp path and deletes it with its contents when destroyed. The free functions read, write, list
 * and time-stamp files. RunShell and RunIn run commands through /bin/sh, passing input and
 * capturing output through files in their own ScratchDir. CurrentDirectoryChange and
 * EnvironmentChange are scoped: each destructor puts back what its constructor changed.
 */
#include "tests/support/test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include "services/program_exit.h"

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    // mkdtemp replaces the six X's in place, so the buffer must be writable; Dir then gets a
    // trailing slash, so names can be appended to it directly.
    std::string pattern = (fs::temp_directory_path() / "vexo-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    Dir = pattern + "/";
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // A directory left without permissions would stop the removal; a symlink
    // is not followed, so nothing outside is touched.
    for (auto it = fs::recursive_directory_iterator(Dir, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        if (it->symlink_status(ignored).type() == fs::file_type::directory)
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    // The error_code overloads keep the destructor from throwing when cleanup fails.
    fs::remove_all(Dir, ignored);
}

std::string ScratchDir::Write(const std::string& name, const std::string& content, mode_t mode) const {
    const std::string path = *this / name;
    WriteFile(path, content);
    // chmod runs after the write, so the file gets exactly this mode, whatever the umask applied
    // on creation.
    if (chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("cannot set the mode of " + path);
    return path;
}

std::string ScratchDir::WriteScript(const std::string& name, const std::string& body) const {
    return Write(name, "#!/bin/sh\n" + body + "\n", 0755);
}

std::string ScratchDir::MakeDirectory(const std::string& name) const {
    const std::string path = *this / name;
    fs::create_directories(path);
    return path;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The stream state is checked once after writing, which catches both a failed open and a
    // failed write.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string instead of throwing.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling symlink still counts as existing.
    return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> NamesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ListTree(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.push_back(entry.path().lexically_relative(dir).string());  // a symlink by its own name
    std::sort(names.begin(), names.end());
    return names;
}

std::int64_t FileTime(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        throw std::runtime_error("cannot stat " + path);
    return info.st_mtim.tv_sec;
}

void SetFileTime(const std::string& path, std::int64_t seconds) {
    // Sets both the access time and the modification time to whole seconds; flag 0 follows
    // symlinks.
    const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + path);
}

void SetLocalTime(const std::string& path, int year, int month, int day, int hour, int minute) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // -1 lets mktime decide whether daylight saving applies on that date.
    local.tm_isdst = -1;
    SetFileTime(path, std::mktime(&local));
}

namespace {
// Creating a file in dir fails with EACCES (a file that gets made is removed).
bool CreationDenied(const std::string& dir) {
    const std::string probe = dir + "vexo-access-probe.tmp";
    // O_EXCL stops an existing file from being opened and then unlinked by the probe.
    const int fd = open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd >= 0) {
        close(fd);
        unlink(probe.c_str());
        return false;
    }
    // Only EACCES counts as denied; any other failure gives false.
    return errno == EACCES;
}
}  // namespace

std::string AccessDeniedDir(const std::string& parent) {
    const std::string locked = parent + "locked/";
    // A mode of 0555 leaves no write permission. EEXIST allows repeat calls. The probe still
    // checks, because some users can create files anyway; if that happens, /sys/ is tried and an
    // empty string means no denied directory was found.
    if ((mkdir(locked.c_str(), 0555) == 0 || errno == EEXIST) && CreationDenied(locked))
        return locked;
    if (CreationDenied("/sys/"))
        return "/sys/";
    return "";
}

int ExitCodeOf(const std::function<void()>& fn) {
    return ExitOf(fn).Code;
}

ProgramExit ExitOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ProgramExit& exit) {
        return exit;
    }
    // Returns -1 when fn finishes without throwing ProgramExit; other exceptions propagate.
    return ProgramExit(-1);
}

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

RunResult RunShell(const std::string& script, const std::string& input) {
    ScratchDir io;
    WriteFile(io / "in", input);
    const std::string command = "/bin/sh -c " + ShellQuote(script) + " <" + ShellQuote(io / "in") + " >" +
                                ShellQuote(io / "out") + " 2>" + ShellQuote(io / "err");
    const int raw = std::system(command.c_str());
    RunResult result;
    // The result follows the shell convention: the exit code, or 128 plus the signal number. If
    // system itself fails, Status keeps RunResult's default.
    if (raw != -1 && WIFEXITED(raw))
        result.Status = WEXITSTATUS(raw);
    else if (raw != -1 && WIFSIGNALED(raw))
        result.Status = 128 + WTERMSIG(raw);
    result.Out = ReadFile(io / "out");
    result.Err = ReadFile(io / "err");
    return result;
}

RunResult RunIn(const std::string& workDir, const std::vector<std::string>& argv, const std::string& input) {
    // && keeps the command from running in the wrong directory if cd fails, and quoting each word
    // stops the shell from splitting or expanding it.
    std::string script = "cd " + ShellQuote(workDir) + " &&";
    for (const std::string& word : argv)
        script += " " + ShellQuote(word);
    return RunShell(script, input);
}

std::string BinDir() {
    return TEST_BIN_DIR;
}
std::string SourceDir() {
    return TEST_SOURCE_DIR;
}

// Saved is read in the initializer, before the directory changes.
CurrentDirectoryChange::CurrentDirectoryChange(const std::string& dir) : Saved(fs::current_path()) {
    fs::current_path(dir);
}

CurrentDirectoryChange::~CurrentDirectoryChange() {
    std::error_code ignored;
    fs::current_path(Saved, ignored);
}

EnvironmentChange::EnvironmentChange(const std::string& name, const char* value) : Name(name) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. A
    // null value unsets the variable.
    if (const char* old = std::getenv(name.c_str())) {
        HadValue = true;
        OldValue = old;
    }
    if (value != nullptr)
        setenv(name.c_str(), value, 1);
    else
        unsetenv(name.c_str());
}

EnvironmentChange::~EnvironmentChange() {
    if (HadValue)
        setenv(Name.c_str(), OldValue.c_str(), 1);
    else
        unsetenv(Name.c_str());
}
