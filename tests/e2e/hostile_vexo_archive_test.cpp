/*
 * Runs vexo -a against an existing arc.zip forged in several ways, each case in a fresh scratch
 * tree holding five files. Every damage from DirectoryDamages is applied to a one-member archive,
 * and two more cases add a maximal comment and hostile member names. The tree outside work/arc.zip
 * is snapshotted before and after each run. The run must end by itself and print no control bytes,
 * and if it fails it must refuse with a message.
 */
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
    std::vector<Forged> cases;
    for (const DirectoryDamage& damage : DirectoryDamages())
        cases.push_back({damage.What, [&damage] { return damage.Apply(One()); }});
    const Forged others[] = {
        {"65,535-byte archive comment",
         [] {
             // 65,535 is the largest comment that the 16-bit length field of the zip end record
             // can hold.
             return ForgeZip({{"old.txt", "old\r\n", ""}}, std::string(65535, 'c')).Bytes;
         }},
        {"hostile member names",
         [] {
             // One name climbs out with "..", one is absolute and one holds CR LF; the ESC in the
             // first comment would clear a terminal if it were echoed.
             return ForgeZip({{"../../escaped.txt", "x", "\x1b[2J"},
                              {"/tmp/vexo-hostile-abs.txt", "y", ""},
                              {"a\r\nb", "z", ""}})
                 .Bytes;
         }},
    };
    cases.insert(cases.end(), std::begin(others), std::end(others));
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
        // The absolute-named member must not have been written at its absolute path.
        EXPECT_FALSE(Exists("/tmp/vexo-hostile-abs.txt"));
    }
}

}  // namespace
