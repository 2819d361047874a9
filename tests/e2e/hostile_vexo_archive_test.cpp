#include <gtest/gtest.h>

#include <functional>
#include "hostile_helpers.h"
#include "tests/support/zip_forge.h"
#include "tests/support/zip_records.h"
#include "vexo_run_helpers.h"

// vexo adding to an archive that is already there and forged: it refuses
// with a line, or adds; it ends by itself, and changes nothing but the
// archive.
namespace {

struct Forged {
    const char* What;
    std::function<std::string()> Bytes;
};

ForgedZip One() {
    return ForgeZip({{"old.txt", "old\r\n", "Old one"}});
}

TEST(HostileVexoArchive, AForgedArchiveToAddTo) {
    const Forged cases[] = {
        {"directory offset past the end",
         [] {
             ForgedZip zip = One();
             Patch32(zip.Bytes, zip.EndOffset + 16, 0x7FFFFFF0u);
             return zip.Bytes;
         }},
        {"huge entry count",
         [] {
             ForgedZip zip = One();
             Patch16(zip.Bytes, zip.EndOffset + 8, 0xFFFF);
             Patch16(zip.Bytes, zip.EndOffset + 10, 0xFFFF);
             return zip.Bytes;
         }},
        {"name length past the end",
         [] {
             ForgedZip zip = One();
             Patch16(zip.Bytes, zip.CentralOffsets[0] + 28, 0xFFFF);
             return zip.Bytes;
         }},
        {"end record in the last 21 bytes", [] { return One().Bytes.substr(0, One().EndOffset + 21); }},
        {"65,535-byte archive comment",
         [] {
             return ForgeZip({{"old.txt", "old\r\n", ""}}, std::string(65535, 'c')).Bytes;
         }},
        {"hostile member names",
         [] {
             return ForgeZip({{"../../escaped.txt", "x", "\x1b[2J"},
                              {"/tmp/vexo-hostile-abs.txt", "y", ""},
                              {"a\r\nb", "z", ""}})
                 .Bytes;
         }},
    };
    for (const Forged& forged : cases) {
        SCOPED_TRACE(forged.What);
        VexoScratch scratch;
        scratch.FiveFiles();
        WriteFile(scratch.Work + "arc.zip", forged.Bytes());
        const auto before = TreeOutside(scratch.Root, {"work/arc.zip"});
        const RunResult result = RunWithin(scratch.Work, scratch.Environment(BinDir()), BinDir() + "/vexo", "-a arc");
        PrintOutcome(std::string("vexo -a, ") + forged.What, result);
        EXPECT_TRUE(EndedByItself(result.Status)) << result.Status << result.Out << result.Err;
        if (result.Status != 0)
            ExpectRefusedCleanly(result);
        ExpectNoControlBytes(result);
        EXPECT_EQ(TreeOutside(scratch.Root, {"work/arc.zip"}), before);
        EXPECT_FALSE(Exists("/tmp/vexo-hostile-abs.txt"));
    }
}

}  // namespace
