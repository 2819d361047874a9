#include "platform/hidden_attribute.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Test directories are not on a FAT file system: the call must change nothing there.
TEST(SetHiddenAttributeOnly, LeavesFilesWithoutDosAttributesAlone) {
    ScratchDir scratch;
    const std::string file = scratch.Write("DESCRIPT.ION", "a.txt text\r\n", 0640);
    SetHiddenAttributeOnly(file);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(file), "a.txt text\r\n");
    SetHiddenAttributeOnly(scratch / "missing");  // nothing to do, nothing fails
}

}  // namespace
