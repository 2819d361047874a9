#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include "tests/e2e/hostile_helpers.h"
#include "tests/e2e/talmer_run_helpers.h"
#include "tests/e2e/tmux_helpers.h"
#include "tests/support/zip_forge.h"

// The real talmer (with the real pkunzip and pkzip) on disks that fail: a
// write, sync, rename or removal made to fail or to end the process, a full
// disk, read-only directories, and termination signals in the pick window.
namespace {

using Names = std::vector<std::string>;

const std::string OldDescriptions = "A.TXT old a\r\nOTHER.TXT other's line\r\n";

// A small tmpfs of its own, mounted below parent; Usable() is false when it
// cannot be (not root, no mount rights).
class SmallDisk {
public:
    SmallDisk(const std::string& parent, const std::string& size) : Dir(parent + "disk") {
        std::filesystem::create_directories(Dir);
        Mounted = ::geteuid() == 0 && ::mount("tmpfs", Dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (Mounted)
            ::umount2(Dir.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Usable() const { return Mounted; }
    std::string Path() const { return Dir + "/"; }
    // Fills what is left of the disk but about spare bytes.
    void Fill(std::size_t spare) const {
        const std::string block(512, 'f');
        WriteFile(Dir + "/fill", "");
        std::size_t written = 0;
        while (true) {
            std::FILE* file = std::fopen((Dir + "/fill").c_str(), "ab");
            const bool ok = file != nullptr && std::fwrite(block.data(), 1, block.size(), file) == block.size() &&
                            std::fclose(file) == 0;
            if (!ok)
                break;
            written += block.size();
        }
        std::filesystem::resize_file(Dir + "/fill", written > spare ? written - spare : 0);
    }
    bool MakeReadOnly() const { return ::mount(nullptr, Dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    std::string Dir;
    bool Mounted = false;
};

class TalmerFaults : public ::testing::Test {
protected:
    TalmerScratch Scratch;
    std::string Archive;

    void SetUp() override {
        Scratch.RealArchivers();
        const ForgedZip zip =
            ForgeZip({{"A.TXT", "alpha\r\n", ""},
                      {"B.TXT", "beta\r\n", "Bee"},
                      {"VEXO_AAA.AAA", "A.TXT long a\r\nB.TXT long b\r\n", "Extended Description Info for TALMER"}});
        Archive = zip.Bytes;
        WriteFile(Scratch.Work + "arc.zip", Archive);
    }

    // A target holding the old description file and a file not in the archive.
    void PrepareTarget(const std::string& target) const {
        std::filesystem::create_directories(target);
        WriteFile(target + "DESCRIPT.ION", OldDescriptions);
        WriteFile(target + "OTHER.TXT", "other");
    }

    RunResult Talmer(const std::string& target,
                     const std::map<std::string, std::string>& extra = {},
                     const std::string& options = "-a") const {
        auto environment = Scratch.Environment();
        environment.insert(extra.begin(), extra.end());
        return RunWithin(Scratch.Work, environment, Scratch.Bin + "talmer",
                         options + " arc " + ShellQuote(target) + " '*.*'");
    }

    std::map<std::string, std::string> Injection(const std::string& program,
                                                 const std::string& dir,
                                                 int at,
                                                 const std::string& mode) const {
        const char* asan = std::getenv("ASAN_OPTIONS");
        return {{"LD_PRELOAD", CRASH_COUNTER},
                {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"},
                {"FAULT_PROGRAM", program},
                {"FAULT_DIR", dir},
                {"FAULT_AT", std::to_string(at)},
                {"FAULT_MODE", mode},
                {"FAULT_MARK", Scratch.Root + "struck"}};
    }

    std::string NewDescriptions() {
        const std::string target = Scratch.Dest + "clean/";
        PrepareTarget(target);
        const RunResult result = Talmer(target);
        EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
        return ReadFile(target + "DESCRIPT.ION");
    }
};

// Each call of talmer itself that writes, syncs, renames or removes in the
// target, in turn made to fail (as a full disk would) and made to end the
// process (as a crash would).
TEST_F(TalmerFaults, EveryWriteSyncRenameAndRemovalOfTheUpdate) {
    const std::string fresh = NewDescriptions();
    ASSERT_NE(fresh.find("B.TXT Bee\r\n"), std::string::npos) << fresh;
    for (const std::string mode : {"fail", "crash"}) {
        int struck = 0;
        for (int at = 1; at < 200; ++at) {
            SCOPED_TRACE(mode + " at call " + std::to_string(at));
            const std::string target = Scratch.Dest + mode + std::to_string(at) + "/";
            PrepareTarget(target);
            std::filesystem::remove(Scratch.Root + "struck");
            const RunResult result = Talmer(target, Injection("talmer", target, at, mode));
            const std::string after = ReadFile(target + "DESCRIPT.ION");
            EXPECT_TRUE(after == OldDescriptions || after == fresh) << after;
            EXPECT_EQ(ReadFile(Scratch.Work + "arc.zip"), Archive);
            EXPECT_EQ(ReadFile(target + "OTHER.TXT"), "other");
            if (after == OldDescriptions) {
                // The long descriptions are still there to be carried.
                EXPECT_EQ(ReadFile(target + "VEXO_AAA.AAA"), "A.TXT long a\r\nB.TXT long b\r\n");
            }
            if (!Exists(Scratch.Root + "struck")) {
                EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
                EXPECT_EQ(after, fresh);
                break;
            }
            ++struck;
            if (mode == "crash") {
                EXPECT_EQ(result.Status, 128 + SIGKILL);
            } else {
                EXPECT_TRUE(EndedByItself(result.Status)) << result.Status;
                // A failure the run could not make good is reported.
                if (after != fresh || Exists(target + "VEXO_AAA.AAA"))
                    ExpectRefusedCleanly(result);
                // A failed run leaves no temporary file behind.
                for (const std::string& name : NamesIn(target))
                    EXPECT_EQ(name.find("TALMER$$"), std::string::npos) << name;
                EXPECT_EQ(NamesIn(Scratch.Temp), Names{});
            }
        }
        EXPECT_GE(struck, 4) << mode;
        std::printf("[ figures  ] talmer's update: %d calls made to %s\n", struck, mode.c_str());
    }
}

// The extraction itself failing at each of pkunzip's writes: talmer says
// so, every member that did land whole gets its line, the other lines stay,
// and the archive is not touched by -m.
TEST_F(TalmerFaults, EveryWriteOfTheExtraction) {
    int struck = 0;
    for (int at = 1; at < 100; ++at) {
        SCOPED_TRACE("pkunzip fails at call " + std::to_string(at));
        const std::string target = Scratch.Dest + "x" + std::to_string(at) + "/";
        PrepareTarget(target);
        std::filesystem::remove(Scratch.Root + "struck");
        const RunResult result = Talmer(target, Injection("pkunzip", target, at, "fail"), "-am");
        if (!Exists(Scratch.Root + "struck")) {
            EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
            break;
        }
        ++struck;
        ExpectRefusedCleanly(result);
        const std::string after = ReadFile(target + "DESCRIPT.ION");
        EXPECT_NE(after.find("OTHER.TXT other's line\r\n"), std::string::npos) << after;
        for (const auto& [name, content] : {std::pair<std::string, std::string>{"A.TXT", "alpha\r\n"},
                                            std::pair<std::string, std::string>{"B.TXT", "beta\r\n"}}) {
            const bool landed = Exists(target + name);
            // No partial member is left looking like a whole one.
            if (landed) {
                EXPECT_EQ(ReadFile(target + name), content) << name;
            }
            EXPECT_EQ(after.find(name + " ") != std::string::npos, landed || name == "A.TXT") << after;
        }
        // -m with a failed extraction removes nothing from the archive.
        EXPECT_EQ(ReadFile(Scratch.Work + "arc.zip"), Archive);
        EXPECT_EQ(NamesIn(Scratch.Temp), Names{});
    }
    EXPECT_GE(struck, 2);
    std::printf("[ figures  ] extraction: %d of pkunzip's calls made to fail\n", struck);
}

TEST_F(TalmerFaults, AFullDiskDuringExtractionAndMove) {
    SmallDisk disk(Scratch.Root, "64k");
    if (!disk.Usable())
        GTEST_SKIP() << "cannot mount a small file system here";
    // One member larger than the room left.
    Archive = ForgeZip({{"A.TXT", "alpha\r\n", ""}, {"BIG.BIN", std::string(200000, 'b'), "Big"}}).Bytes;
    WriteFile(Scratch.Work + "arc.zip", Archive);
    const std::string target = disk.Path() + "t/";
    PrepareTarget(target);
    disk.Fill(4096);
    const RunResult result = Talmer(target, {}, "-am");
    ExpectRefusedCleanly(result);
    EXPECT_EQ(ReadFile(target + "DESCRIPT.ION"), OldDescriptions);
    EXPECT_EQ(ReadFile(Scratch.Work + "arc.zip"), Archive);
    // No partial member is left looking like a whole one.
    EXPECT_FALSE(Exists(target + "BIG.BIN") && ReadFile(target + "BIG.BIN").size() != 200000u);
    EXPECT_EQ(NamesIn(Scratch.Temp), Names{});
}

TEST_F(TalmerFaults, AReadOnlyTargetDirectory) {
    SmallDisk disk(Scratch.Root, "1m");
    if (!disk.Usable())
        GTEST_SKIP() << "cannot mount a small file system here";
    const std::string target = disk.Path();
    PrepareTarget(target);
    ASSERT_TRUE(disk.MakeReadOnly());
    const RunResult result = Talmer(target, {}, "-am");
    ExpectRefusedCleanly(result);
    EXPECT_EQ(ReadFile(target + "DESCRIPT.ION"), OldDescriptions);
    EXPECT_EQ(ReadFile(Scratch.Work + "arc.zip"), Archive);
    EXPECT_EQ(NamesIn(Scratch.Temp), Names{});
}

TEST_F(TalmerFaults, AReadOnlyOrFullTemp) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full" : "read-only");
        SmallDisk disk(Scratch.Root + (full ? "f" : "r"), "16k");
        if (!disk.Usable())
            GTEST_SKIP() << "cannot mount a small file system here";
        if (full)
            disk.Fill(0);
        else
            ASSERT_TRUE(disk.MakeReadOnly());
        const std::string target = Scratch.Dest + (full ? "f/" : "r/");
        PrepareTarget(target);
        WriteFile(Scratch.Work + "arc.zip", Archive);
        const RunResult result = Talmer(target, {{"TEMP", disk.Path()}}, "-am");
        if (result.Status == 0) {
            // It found another place for its list file: then the whole job is done.
            EXPECT_EQ(NamesIn(target), (Names{"A.TXT", "B.TXT", "DESCRIPT.ION", "OTHER.TXT"}));
            EXPECT_NE(ReadFile(target + "DESCRIPT.ION").find("B.TXT Bee\r\n"), std::string::npos);
            continue;
        }
        ExpectRefusedCleanly(result);
        EXPECT_EQ(ReadFile(target + "DESCRIPT.ION"), OldDescriptions);
        EXPECT_EQ(NamesIn(target), (Names{"DESCRIPT.ION", "OTHER.TXT"}));
        EXPECT_EQ(ReadFile(Scratch.Work + "arc.zip"), Archive);
    }
}

TEST_F(TalmerFaults, TerminationSignalsInThePickWindow) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::string target = Scratch.Dest + "s" + std::to_string(signal) + "/";
        PrepareTarget(target);
        TmuxSession session(80, 25, Scratch.Work, {Scratch.Bin + "talmer", "arc", target}, Scratch.Environment());
        ASSERT_TRUE(session.WaitForText("A.TXT"));
        session.SendKeys({"Space"});
        ASSERT_TRUE(session.AlternateScreenOn());
        KillProgram(session, signal);
        ExpectTerminalRestored(session);
        EXPECT_EQ(NamesIn(Scratch.Temp), Names{});
        EXPECT_EQ(NamesIn(target), (Names{"DESCRIPT.ION", "OTHER.TXT"}));
        EXPECT_EQ(ReadFile(Scratch.Work + "arc.zip"), Archive);
    }
}

}  // namespace
