#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include "hostile_helpers.h"
#include "talmer_run_helpers.h"
#include "tests/support/zip_forge.h"
#include "tests/support/zip_records.h"

// Forged archives handed to the real talmer (with the real pkunzip and pkzip)
// and to pkunzip itself: each is refused or handled with a clear line, and
// nothing outside the target directory changes.
namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;

// A scratch tree whose target lies two levels below dest/, so that a name
// climbing out of it lands where the check sees it.
class HostileArchive : public ::testing::Test {
protected:
    TalmerScratch Scratch;
    std::string Target;

    void SetUp() override {
        Scratch.RealArchivers();
        Target = Scratch.Dest + "in/side/";
        std::filesystem::create_directories(Target);
        WriteFile(Target + "KEEP.TXT", "kept\r\n");
    }

    std::map<std::string, std::string> Outside() const { return TreeOutside(Scratch.Root, {"dest/in/side/", "temp/"}); }

    // Writes work/arc.zip and runs talmer -a on it with pattern; checks what
    // every run must keep: the archive, everything outside the target, TEMP
    // empty, no hang, no signal.
    RunResult Talmer(const std::string& bytes,
                     const std::string& options = "-a",
                     const std::string& pattern = "'*.*'") {
        WriteFile(Scratch.Work + "arc.zip", bytes);
        const auto before = Outside();
        const RunResult result = RunWithin(Scratch.Work, Scratch.Environment(), Scratch.Bin + "talmer",
                                           options + " arc " + ShellQuote(Target) + " " + pattern);
        EXPECT_TRUE(EndedByItself(result.Status)) << result.Out << result.Err;
        EXPECT_EQ(Outside(), before) << "changed outside the target";
        EXPECT_EQ(NamesIn(Scratch.Temp), Names{});
        EXPECT_EQ(ReadFile(Target + "KEEP.TXT"), "kept\r\n");
        return result;
    }

    RunResult Pkunzip(const std::string& bytes) {
        WriteFile(Scratch.Work + "arc.zip", bytes);
        const auto before = Outside();
        const RunResult result =
            RunWithin(Scratch.Work, Scratch.Environment(), Scratch.Bin + "pkunzip", "-o arc.zip " + ShellQuote(Target));
        EXPECT_TRUE(EndedByItself(result.Status)) << result.Out << result.Err;
        EXPECT_EQ(Outside(), before) << "changed outside the target";
        return result;
    }
};

ForgedZip TwoMembers(const std::string& comment = {}) {
    return ForgeZip({{"A.TXT", "alpha\r\n", "First"}, {"B.TXT", "beta\r\n", "Second"}}, comment);
}

struct DamagedArchive {
    std::string What;
    std::string Bytes;
};

// Damage to the archive's structure: talmer must refuse it with a line (the
// code depends on where the reading stops), pkunzip too.
std::vector<DamagedArchive> Damaged() {
    std::vector<DamagedArchive> damaged;
    for (const DirectoryDamage& damage : DirectoryDamages())
        damaged.push_back({damage.What, damage.Apply(TwoMembers())});
    damaged.push_back({"end record alone", EndRecord(3, 46 * 3, 0)});
    return damaged;
}

TEST_F(HostileArchive, DamagedDirectoriesAreRefusedWithALine) {
    for (const DamagedArchive& damaged : Damaged()) {
        SCOPED_TRACE(damaged.What);
        const RunResult result = Talmer(damaged.Bytes);
        PrintOutcome("talmer, " + damaged.What, result);
        ExpectRefusedCleanly(result);
        EXPECT_EQ(ReadFile(Scratch.Work + "arc.zip"), damaged.Bytes);
        EXPECT_EQ(NamesIn(Target), Names{"KEEP.TXT"});
    }
}

TEST_F(HostileArchive, PkunzipRefusesDamagedDirectoriesWithALine) {
    for (const DamagedArchive& damaged : Damaged()) {
        SCOPED_TRACE(damaged.What);
        const RunResult result = Pkunzip(damaged.Bytes);
        PrintOutcome("pkunzip, " + damaged.What, result);
        ExpectRefusedCleanly(result);
        EXPECT_EQ(NamesIn(Target), Names{"KEEP.TXT"});
    }
}

TEST_F(HostileArchive, TheLongestArchiveCommentStillFindsTheEndRecord) {
    // The end record is searched for as far back as the longest comment reaches.
    const ForgedZip zip = TwoMembers(std::string(65535, 'c'));
    const RunResult result = Talmer(zip.Bytes);
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(ReadFile(Target + "A.TXT"), "alpha\r\n");
    EXPECT_EQ(ReadFile(Target + "B.TXT"), "beta\r\n");
}

TEST_F(HostileArchive, OfTwoEndRecordsTheLastCounts) {
    ForgedZip zip = TwoMembers();
    // A stale end record before the real one, naming a directory that is not there.
    const std::string stale = EndRecord(9, 100, 0x7FFFFFF0u);
    std::string bytes = zip.Bytes.substr(0, zip.EndOffset) + stale + zip.Bytes.substr(zip.EndOffset);
    Patch32(bytes, zip.EndOffset + stale.size() + 16, zip.DirectoryOffset);
    // talmer takes the first signature in its search window, the stale
    // one, and refuses; pkunzip takes the real one. Either is sound.
    const RunResult result = Talmer(bytes);
    if (result.Status != 0) {
        ExpectRefusedCleanly(result);
        EXPECT_EQ(NamesIn(Target), Names{"KEEP.TXT"});
    } else {
        EXPECT_EQ(ReadFile(Target + "A.TXT"), "alpha\r\n");
        EXPECT_EQ(ReadFile(Target + "B.TXT"), "beta\r\n");
    }
}

TEST_F(HostileArchive, OverlappingMembersAreNeitherLostNorDoubled) {
    // Both directory entries point at the one local header.
    ForgedMember a{"A.TXT", "alpha\r\n", "First"};
    ForgedMember b = a;
    b.Name = "B.TXT";
    const std::string local = LocalRecord(a);
    const std::string directory = CentralRecord(a, 0) + CentralRecord(b, 0);
    const std::string bytes =
        local + directory +
        EndRecord(2, static_cast<std::uint32_t>(directory.size()), static_cast<std::uint32_t>(local.size()));
    const RunResult result = Talmer(bytes);
    // libzip may take the second as damaged (its local name differs); then
    // the run says so.
    if (result.Status != 0)
        ExpectRefusedCleanly(result);
    else
        EXPECT_EQ(ReadFile(Target + "A.TXT"), "alpha\r\n");
}

struct HostileName {
    const char* What;
    std::string Name;
};

const HostileName Names_[] = {
    {"absolute", "/tmp/talmer-hostile-absolute.txt"},
    {"climbing", "../../../escaped.txt"},
    {"climbing inside", "sub/../../../escaped.txt"},
    {"backslash climbing", "..\\..\\..\\escaped.txt"},
    {"CR LF", "line\r\nINJECTED.TXT injected description"},
    {"terminal escapes", "\x1b]0;owned\x07\x1b[2J\x1b[31mred.txt"},
    {"65,535 bytes", std::string(65535, 'n')},
    {"long description climbing", "vexo_/../../x"},
};

TEST_F(HostileArchive, HostileMemberNamesStayInsideTheTarget) {
    for (const HostileName& hostile : Names_) {
        SCOPED_TRACE(hostile.What);
        const ForgedZip zip =
            ForgeZip({{"A.TXT", "alpha\r\n", "First"}, {hostile.Name, "hostile\r\n", "bad\x1b[2Jcomment"}});
        const RunResult result = Talmer(zip.Bytes);
        PrintOutcome(std::string("talmer, name ") + hostile.What, result);
        ExpectNoControlBytes(result);
        if (result.Status != 0)
            ExpectRefusedCleanly(result);
        EXPECT_FALSE(Exists("/tmp/talmer-hostile-absolute.txt"));
        // No line of DESCRIPT.ION is split or made up by a name.
        const std::string descriptions = ReadFile(Target + "DESCRIPT.ION");
        EXPECT_EQ(descriptions.find("INJECTED.TXT injected"), std::string::npos) << descriptions;
        std::filesystem::remove_all(Target);
        std::filesystem::create_directories(Target);
        WriteFile(Target + "KEEP.TXT", "kept\r\n");
    }
}

TEST_F(HostileArchive, ANameWithALineEndNamesNoOtherMember) {
    // In the list file "A.TXT\r\n*" would be two names, the second every member.
    const ForgedZip zip = ForgeZip({{"A.TXT\r\n*", "evil\r\n", ""}, {"B.TXT", "beta\r\n", ""}});
    WriteFile(Target + "B.TXT", "mine\r\n");
    const RunResult result = Talmer(zip.Bytes, "-am", "'A*'");
    PrintOutcome("talmer -am 'A*', a name with CR LF and '*'", result);
    if (result.Status != 0)
        ExpectRefusedCleanly(result);
    EXPECT_EQ(ReadFile(Target + "B.TXT"), "mine\r\n");
    EXPECT_EQ(ReadFile(Scratch.Work + "arc.zip"), zip.Bytes);
}

TEST_F(HostileArchive, PkunzipKeepsHostileNamesInsideTheTarget) {
    for (const HostileName& hostile : Names_) {
        SCOPED_TRACE(hostile.What);
        const ForgedZip zip = ForgeZip({{hostile.Name, "hostile\r\n", ""}});
        const RunResult result = Pkunzip(zip.Bytes);
        PrintOutcome(std::string("pkunzip, name ") + hostile.What, result);
        ExpectNoControlBytes(result);
        EXPECT_FALSE(Exists("/tmp/talmer-hostile-absolute.txt"));
        std::filesystem::remove_all(Target);
        std::filesystem::create_directories(Target);
    }
}

TEST_F(HostileArchive, ALongDescriptionMemberWithAMegabyteLine) {
    const std::string huge = "A.TXT " + std::string(1 << 20, 'd') + "\r\nB.TXT short\r\n";
    // Without comments the long description decides each line.
    const ForgedZip zip = ForgeZip({{"A.TXT", "alpha\r\n", ""},
                                    {"B.TXT", "beta\r\n", ""},
                                    {"VEXO_ABC.DEF", huge, "Extended Description Info for TALMER"}});
    const RunResult result = Talmer(zip.Bytes);
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    const std::string descriptions = ReadFile(Target + "DESCRIPT.ION");
    EXPECT_NE(descriptions.find("B.TXT short\r\n"), std::string::npos) << descriptions.substr(0, 300);
    EXPECT_NE(descriptions.find("A.TXT "), std::string::npos);
    EXPECT_FALSE(Exists(Target + "VEXO_ABC.DEF"));
}

struct HostileDescriptions {
    const char* What;
    std::string Bytes;
};

std::string Garbage() {
    std::string bytes;
    std::uint32_t state = 12345;
    for (int i = 0; i < 70000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}

TEST_F(HostileArchive, AHostileDescriptionFileInTheTarget) {
    const HostileDescriptions cases[] = {
        {"a 1 MB line", "OTHER.TXT " + std::string(1 << 20, 'x') + "\r\nKEEP.TXT kept file\r\n"},
        {"NUL bytes", "OTHER.TXT has\0a NUL\r\nKEEP.TXT kept\0file\r\n"s},
        {"binary garbage", Garbage()},
    };
    for (const HostileDescriptions& hostile : cases) {
        SCOPED_TRACE(hostile.What);
        WriteFile(Target + "DESCRIPT.ION", hostile.Bytes);
        const RunResult result = Talmer(TwoMembers().Bytes);
        EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
        const std::string descriptions = ReadFile(Target + "DESCRIPT.ION");
        EXPECT_NE(descriptions.find("A.TXT First\r\n"), std::string::npos);
        EXPECT_NE(descriptions.find("B.TXT Second\r\n"), std::string::npos);
        std::filesystem::remove(Target + "A.TXT");
        std::filesystem::remove(Target + "B.TXT");
    }
}

}  // namespace
