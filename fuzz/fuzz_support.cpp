/*
 * Gives the fuzz targets one scratch directory per process, files written into it, and inputs
 * split into pieces.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>

const std::string& FuzzDir() {
    // The lambda runs only on the first call; mkdtemp fills in the XXXXXX in place, so pattern
    // becomes the made directory's path.
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vexo-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern + "/";
    }();
    return dir;
}

std::string WriteFuzzFile(const std::string& name, const std::string& bytes) {
    const std::string path = FuzzDir() + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t limit) {
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < size; ++i) {
        // Once limit pieces exist, further NULs stay as bytes of the last piece: with limit 2,
        // "a\0b\0c" gives "a" and "b\0c".
        if (data[i] == 0 && pieces.size() < limit)
            pieces.emplace_back();
        else
            pieces.back() += static_cast<char>(data[i]);
    }
    return pieces;
}
