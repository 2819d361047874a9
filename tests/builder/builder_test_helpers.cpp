/*
 * Helpers for the builder tests: scratch directories that are removed with their contents,
 * byte-exact file reads and writes, directory listings, and setting a file's modification time.
 * They also find a directory that refuses new files, turn a ProgramExit into its exit code, run
 * shell scripts while capturing their output, and build little-endian zip central directory and
 * end records by hand.
 */
#include "tests/builder/builder_test_helpers.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "services/program_exit.h"

// mkdtemp replaces the X's in place and creates the directory. The trailing "/" lets operator/
// join names by plain concatenation.
ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vexo-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    Dir = pattern + "/";
}

// Errors are ignored so the destructor never throws. Owner permissions are added back to every
// directory first, because entries in a directory without write permission, such as one made by
// AccessDeniedDir or a chmod to 0555, cannot be removed.
ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // Give back write permission that a test took away, so that everything goes.
    for (auto it = std::filesystem::recursive_directory_iterator(Dir, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(Dir, ignored);
}

// Binary mode and truncation give the file exactly these bytes. The stream check catches a failed
// open as well as a failed write.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// lstat makes a symbolic link count as existing even when its target is gone.
bool Exists(const std::string& path)
{
    struct stat info{};
    return lstat(path.c_str(), &info) == 0;
}

// The iterator leaves out "." and "..". Sorting makes the result comparable with fixed vectors.
std::vector<std::string> NamesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A tm_isdst of -1 lets mktime decide whether daylight time applies on that date; for example year
// 2020, month 3 become tm_year 120 and tm_mon 2. Both access and modification times get the same
// value.
void SetLocalTime(const std::string& path, int year, int month, int day, int hour, int minute)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + path);
}

namespace {
// Creating a file in dir fails with EACCES (a file that gets made is removed).
bool CreationDenied(const std::string& dir)
{
    const std::string probe = dir + "vexo-access-probe.tmp";
    // O_EXCL keeps an existing file of that name from being opened and then unlinked.
    const int fd = open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd >= 0) {
        close(fd);
        unlink(probe.c_str());
        return false;
    }
    // Only EACCES counts, so a missing directory or any other error gives false.
    return errno == EACCES;
}
}  // namespace

std::string AccessDeniedDir(const ScratchDir& dir)
{
    const std::string locked = dir / "locked/";
    // EEXIST lets a second call reuse the directory. For root, creation succeeds there, so the
    // search falls through to /sys/.
    if ((mkdir(locked.c_str(), 0555) == 0 || errno == EEXIST) && CreationDenied(locked))
        return locked;
    if (CreationDenied("/sys/"))
        return "/sys/";
    return "";
}

// Only ProgramExit is caught; any other exception reaches the caller.
int ExitCodeOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const ProgramExit& exit) {
        return exit.Code;
    }
    return -1;
}

std::string ShellQuoted(const std::string& text)
{
    // Each single quote becomes '\'' which closes the quotes, adds an escaped quote and reopens
    // them: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ShellResult RunShell(const std::string& script)
{
    ShellResult result;
    // Standard input comes from /dev/null so a script cannot wait on the test's input. Only
    // standard output is read; standard error passes through.
    const std::string command = "/bin/sh -c " + ShellQuoted(script) + " </dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("popen failed");
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.Output.append(buffer.data(), got);
    const int status = pclose(pipe);
    // Status stays -1 when pclose fails or the shell was ended by a signal.
    if (status != -1 && WIFEXITED(status))
        result.Status = WEXITSTATUS(status);
    return result;
}

// The low byte comes first: 0x1234 gives 0x34 then 0x12, and bits above 16 are dropped.
std::string Le16(unsigned value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string Le32(std::uint32_t value)
{
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

std::string CentralHeader(const std::string& name, std::uint32_t size, std::uint32_t dosStamp,
                          const std::string& extra, const std::string& comment)
{
    // After the signature come: version made by and needed 20, no flags, method 0, the stamp, CRC
    // 0, equal compressed and plain sizes, the three lengths, disk 0, zero attributes and local
    // header offset 0. These 46 fixed bytes are followed by the name, extra field and comment.
    return std::string("PK\x01\x02", 4) + Le16(20) + Le16(20) + Le16(0) + Le16(0) + Le32(dosStamp) + Le32(0) +
           Le32(size) + Le32(size) + Le16(static_cast<unsigned>(name.size())) +
           Le16(static_cast<unsigned>(extra.size())) + Le16(static_cast<unsigned>(comment.size())) + Le16(0) +
           Le16(0) + Le32(0) + Le32(0) + name + extra + comment;
}

std::string EndRecord(unsigned entries, std::uint32_t directorySize, std::uint32_t directoryOffset,
                      const std::string& comment, unsigned thisDisk, unsigned directoryDisk)
{
    // The entry count is written twice, once for this disk and once as the total, followed by the
    // directory's size and offset and then the comment with its length.
    return std::string("PK\x05\x06", 4) + Le16(thisDisk) + Le16(directoryDisk) + Le16(entries) + Le16(entries) +
           Le32(directorySize) + Le32(directoryOffset) + Le16(static_cast<unsigned>(comment.size())) + comment;
}

// TEST_BIN_DIR and TEST_SOURCE_DIR must be defined when this file is compiled.
std::string BinDir() { return TEST_BIN_DIR; }
std::string SourceDir() { return TEST_SOURCE_DIR; }
