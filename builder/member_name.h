#pragma once
#include <cstddef>
#include <random>
#include <string>
#include "platform/file_handle.h"

// count random lower-case letters.
std::string RandomLetters(std::size_t count, std::mt19937& random);

// "vexo_" + three random letters + "." + three random letters.
std::string RandomMemberName(std::mt19937& random);

// Creates a new member file dir + RandomMemberName() exclusively: a name that
// is taken draws another, so an existing file is never touched. name receives
// the name without dir. 0 or a DOS code.
[[nodiscard]] int CreateMemberFile(const std::string& dir, std::mt19937& random, FileHandle& file, std::string& name);
