/*
 * Owns one uniquely named directory under the system temp path for the lifetime of an object,
 * builds file paths inside it and reads files back as raw bytes. Copying is deleted so that
 * exactly one owner removes the tree.
 */
#pragma once
// A fresh directory for one test, removed with its content afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

class ServicesTempDir {
public:
    ServicesTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "services-test-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX in place, which is why the buffer of a mutable
        // string is passed. A failure throws, so no test runs without its directory.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        Root = pattern + "/";
    }
    ~ServicesTempDir() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(Root, ignored);
    }
    ServicesTempDir(const ServicesTempDir&) = delete;
    ServicesTempDir& operator=(const ServicesTempDir&) = delete;

    // The directory, ending in "/".
    const std::string& Dir() const { return Root; }

    std::string Write(const std::string& name, const std::string& content) const {
        const std::string path = Root + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string Root;
};
