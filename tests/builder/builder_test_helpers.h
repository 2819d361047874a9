#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    // The directory, ending in "/".
    const std::string& Path() const { return Dir; }
    std::string operator/(const std::string& name) const { return Dir + name; }

private:
    std::string Dir;
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);
// The names in dir, sorted (hidden ones too).
std::vector<std::string> NamesIn(const std::string& dir);
// Sets the file's modification time to the given local time.
void SetLocalTime(const std::string& path, int year, int month, int day, int hour, int minute);

// A directory in which creating a file fails with "access denied": a
// subdirectory of dir without write permission, or for root (who may write
// anywhere) a system directory that refuses it; "" when there is none.
std::string AccessDeniedDir(const ScratchDir& dir);

// The exit code that fn ends the program with; -1 when it returns.
int ExitCodeOf(const std::function<void()>& fn);

// Quotes text for /bin/sh.
std::string ShellQuoted(const std::string& text);

struct ShellResult {
    int Status = -1;       // exit status, or -1 when it did not exit normally
    std::string Output;    // standard output
};
// Runs script through /bin/sh -c, standard input from /dev/null.
ShellResult RunShell(const std::string& script);

// Little-endian pieces for hand-built zip records.
std::string Le16(unsigned value);
std::string Le32(std::uint32_t value);

// A central directory entry and an end record, for hand-built archives.
std::string CentralHeader(const std::string& name, std::uint32_t size, std::uint32_t dosStamp,
                          const std::string& extra = {}, const std::string& comment = {});
std::string EndRecord(unsigned entries, std::uint32_t directorySize, std::uint32_t directoryOffset,
                      const std::string& comment = {}, unsigned thisDisk = 0, unsigned directoryDisk = 0);

// The program built beside the tests, and the source tree.
std::string BinDir();
std::string SourceDir();
