#pragma once
// Shared by the fuzz targets: a scratch directory of the process's own and
// the input cut into pieces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A directory made once per process (ending in "/").
const std::string& FuzzDir();
// Writes the bytes to FuzzDir() + name; its path.
std::string WriteFuzzFile(const std::string& name, const std::string& bytes);
// The input split at every NUL byte (at most limit pieces; the last keeps the rest).
std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t limit = 100000);
