/*
 * Gives the benchmarks a scratch directory that removes itself, a file writer that checks for
 * failure, and the fixed file names and description lines that all of them use as test data.
 */
#include "bench/bench_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

BenchDirectory::BenchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexo-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern becomes the name of the directory it made.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary directory");
    Dir = pattern + "/";
}

BenchDirectory::~BenchDirectory() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(Dir, ignored);
}

void WriteBenchFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

std::string BenchFileName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%05d.txt", i);
    return name;
}

std::string BenchDescriptionLine(int i) {
    const std::string name = BenchFileName(i);
    // Every tenth line is the long kind. The literal is split after \x04 so the hex escape does
    // not also take in the A that follows it.
    if (i % 10 == 0)
        return name + " A longer description of file number " + std::to_string(i) +
               ", so long that it travels whole in the extra member\x04"
               "AField A of file " +
               std::to_string(i);
    return name + " Description of file " + std::to_string(i);
}
