/*
 * Checks the pure string path functions: LexicalFullPath joins a name to a current directory and
 * folds ".", ".." and repeated slashes without touching the file system. DirectoryPart and
 * LastComponent split a path, and FullPath and CurrentDirectory use the real process directory.
 */
#include "platform/paths.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <filesystem>

namespace {

TEST(LexicalFullPath, ResolvesDotsAndSlashesWithoutTouchingCase) {
    const struct {
        const char* Name;
        const char* CurrentDir;
        const char* Expected;
    } cases[] = {
        {"a.txt", "/home/u", "/home/u/a.txt"},
        {"Docs/ReadMe.TXT", "/Home/U", "/Home/U/Docs/ReadMe.TXT"},
        {"./a/../b", "/home/u", "/home/u/b"},
        {"a/./b/.", "/", "/a/b"},
        {"..", "/home/u", "/home"},
        {"../../../..", "/home/u", "/"},
        {"..", "/", "/"},
        {"/../x", "/home", "/x"},
        {".", "/", "/"},
        {"", "/home/u", "/home/u"},
        {"/x//y///z", "/home", "/x/y/z"},
        {"sub//file", "/home/", "/home/sub/file"},
        {"sub/", "/home", "/home/sub/"},
        {"../x/", "/a/b", "/a/x/"},
        {"/", "/home", "/"},
        {"//", "/home", "/"},
        {"./", "/home/u", "/home/u/"},
        {"my file.txt", "/dir with blank", "/dir with blank/my file.txt"},
        {"a/../b", "", "b"},
        {"../b", "", "../b"},
    };
    // A ".." at the root stays at "/", and a trailing slash on the name is kept. With an empty
    // current directory the result stays relative, and a leading ".." that has nothing to cancel
    // is kept as it is.
    for (const auto& c : cases)
        EXPECT_EQ(LexicalFullPath(c.Name, c.CurrentDir), c.Expected)
            << "name '" << c.Name << "' in '" << c.CurrentDir << "'";
}

// The test is shown by a real directory link that leads two levels down.
TEST(LexicalFullPath, DoesNotFollowSymlinks) {
    ScratchDir scratch;
    scratch.MakeDirectory("real/deep");
    std::filesystem::create_directory_symlink(scratch / "real/deep", scratch / "link");
    // The file system would take link/.. to real; the lexical path goes back to scratch.
    EXPECT_EQ(LexicalFullPath("link/../x", scratch.Path()), scratch / "x");
}

// The directory part keeps its trailing slash and is empty when there is no slash. A path that
// ends in a slash has an empty last component.
TEST(DirectoryPartAndLastComponent, SplitAtTheLastSlash) {
    const struct {
        const char* Path;
        const char* Directory;
        const char* Last;
    } cases[] = {
        {"/a/b/c.txt", "/a/b/", "c.txt"}, {"c.txt", "", "c.txt"}, {"/c.txt", "/", "c.txt"},
        {"/a/b/", "/a/b/", ""},           {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DirectoryPart(c.Path), c.Directory) << c.Path;
        EXPECT_EQ(LastComponent(c.Path), c.Last) << c.Path;
    }
}

// The canonical form is used because the temporary directory may be reached through a link, while
// the current directory reports the resolved path. An empty name gives the current directory
// without a trailing slash.
TEST(FullPath, UsesTheProcessCurrentDirectory) {
    ScratchDir scratch;
    scratch.MakeDirectory("sub");
    const std::string real = std::filesystem::canonical(scratch.Path()).string();
    CurrentDirectoryChange into(real + "/sub");
    EXPECT_EQ(CurrentDirectory(), real + "/sub");
    EXPECT_EQ(FullPath("../Name.Txt"), real + "/Name.Txt");
    EXPECT_EQ(FullPath(""), real + "/sub");
}

}  // namespace
