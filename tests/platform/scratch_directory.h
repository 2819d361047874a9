#pragma once
// Test helpers: a fresh directory under the system's temporary directory,
// removed with everything in it when the object goes, and small file makers.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexo-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        Root = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        // A directory left without permissions would stop the removal.
        for (auto it = std::filesystem::recursive_directory_iterator(Root, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) ::chmod(it->path().c_str(), 0700);
        }
        std::filesystem::remove_all(Root, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The directory's path without a trailing "/".
    const std::string& Path() const { return Root; }
    std::string operator/(const std::string& name) const { return Root + "/" + name; }

    std::string WriteFile(const std::string& name, const std::string& content, mode_t mode = 0644) const {
        const std::string path = *this / name;
        std::ofstream(path, std::ios::binary) << content;
        ::chmod(path.c_str(), mode);
        return path;
    }
    // A shell script that can be run.
    std::string WriteScript(const std::string& name, const std::string& body) const {
        return WriteFile(name, "#!/bin/sh\n" + body + "\n", 0755);
    }
    std::string MakeDirectory(const std::string& name) const {
        const std::string path = *this / name;
        std::filesystem::create_directories(path);
        return path;
    }

private:
    std::string Root;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Changes the current directory for one test and goes back afterwards.
class CurrentDirectoryChange {
public:
    explicit CurrentDirectoryChange(const std::string& dir) : Saved(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~CurrentDirectoryChange() {
        std::error_code ignored;
        std::filesystem::current_path(Saved, ignored);
    }
    CurrentDirectoryChange(const CurrentDirectoryChange&) = delete;
    CurrentDirectoryChange& operator=(const CurrentDirectoryChange&) = delete;

private:
    std::filesystem::path Saved;
};

// Sets or unsets an environment variable for one test and restores it afterwards.
class EnvironmentChange {
public:
    EnvironmentChange(const std::string& name, const char* value) : Name(name) {
        if (const char* old = std::getenv(name.c_str())) {
            HadValue = true;
            OldValue = old;
        }
        if (value != nullptr) ::setenv(name.c_str(), value, 1);
        else ::unsetenv(name.c_str());
    }
    ~EnvironmentChange() {
        if (HadValue) ::setenv(Name.c_str(), OldValue.c_str(), 1);
        else ::unsetenv(Name.c_str());
    }
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;

private:
    std::string Name;
    bool HadValue = false;
    std::string OldValue;
};
