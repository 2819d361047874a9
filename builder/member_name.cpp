/*
 * Draws random member names of a fixed shape and creates the first one not already taken in the
 * directory, drawing again while creation reports that the file exists.
 */
#include "builder/member_name.h"

#include "platform/dos_error.h"

namespace {
// Enough draws that only a directory holding nearly every name runs out.
constexpr int MemberNameAttempts = 1000;
}  // namespace

std::string RandomLetters(std::size_t count, std::mt19937& random) {
    // Each draw picks one of the 26 letters 'a' to 'z' with equal chance.
    std::uniform_int_distribution<int> letter(0, 25);
    std::string letters;
    for (std::size_t k = 0; k < count; ++k)
        letters += static_cast<char>('a' + letter(random));
    return letters;
}

std::string RandomMemberName(std::mt19937& random) {
    const std::string base = RandomLetters(3, random);
    return "vexo_" + base + "." + RandomLetters(3, random);
}

int CreateMemberFile(const std::string& dir, std::mt19937& random, FileHandle& file, std::string& name) {
    int code = DosCode::FileExists;
    // code starts as FileExists so the loop runs at least once; it stops at the first other code
    // (0 or a different error) or after MemberNameAttempts draws, then returning FileExists.
    for (int attempt = 0; attempt < MemberNameAttempts && code == DosCode::FileExists; ++attempt) {
        name = RandomMemberName(random);
        code = file.CreateExclusive(dir + name);
    }
    return code;
}
