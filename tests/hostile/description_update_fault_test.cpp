#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "extractor/description_merge.h"
#include "platform/dos_error.h"
#include "tests/support/test_support.h"

// Every step of the description update that a disk can fail (write, sync,
// rename, erase) made to fail, and made to end the process on the spot, one
// after the other: DESCRIPT.ION is afterwards the old file or the new one,
// whole, and no description is lost.
namespace {

constexpr std::uint32_t Stamp2020 = (40u << 25) | (6u << 21) | (1u << 16);

const std::string OldFile = "A.TXT old a\r\nOTHER.TXT other's line\r\n";
const std::string LongMember = "A.TXT long a\r\nB.TXT long b\r\n";

// A target after an extraction: two members, a long-description member and
// an old description file with a line of a file not extracted.
struct Target {
    ScratchDir Dir;
    Target() {
        Dir.Write("A.TXT", "alpha");
        Dir.Write("B.TXT", "beta");
        Dir.Write("OTHER.TXT", "other");
        Dir.Write("VEXO_AAA.AAA", LongMember);
        Dir.Write("DESCRIPT.ION", OldFile);
    }
    DescriptionUpdateResult Update(const DescriptionFaultHook& fault) const {
        DescriptionMerge merge;
        return UpdateDescriptions(Dir.Path(), {{"A.TXT", "", 5}, {"B.TXT", "Bee", 4}}, {{"VEXO_AAA.AAA", Stamp2020}},
                                  merge, fault);
    }
    std::string Descriptions() const { return ReadFile(Dir / "DESCRIPT.ION"); }
};

std::string NewFile() {
    Target target;
    EXPECT_EQ(target.Update({}).Code, 0);
    return target.Descriptions();
}

// A hook that strikes at its strikeAt-th call and counts every call.
struct CountingHook {
    CountingHook(int strikeAt, std::function<int()> strike) : StrikeAt(strikeAt), Strike(std::move(strike)) {}
    int StrikeAt;
    std::function<int()> Strike;
    int Calls = 0;
    std::vector<std::string> Steps;
    DescriptionFaultHook Hook() {
        return [this](std::string_view step) {
            Steps.emplace_back(step);
            return ++Calls == StrikeAt ? Strike() : 0;
        };
    }
};

TEST(DescriptionUpdateFaults, AFailureAtEveryStepKeepsTheOldFileWhole) {
    const std::string fresh = NewFile();
    ASSERT_NE(fresh, OldFile);
    ASSERT_NE(fresh.find("OTHER.TXT other's line\r\n"), std::string::npos) << fresh;
    int tried = 0;
    for (int at = 1;; ++at) {
        SCOPED_TRACE("failing step " + std::to_string(at));
        Target target;
        CountingHook hook{at, [] { return DosCode::WriteError; }};
        const DescriptionUpdateResult result = target.Update(hook.Hook());
        if (hook.Calls < at) {
            EXPECT_EQ(result.Code, 0);
            EXPECT_EQ(target.Descriptions(), fresh);
            break;
        }
        ++tried;
        const std::string& step = hook.Steps[static_cast<std::size_t>(at - 1)];
        EXPECT_EQ(result.Code, DosCode::WriteError) << step;
        EXPECT_NE(result.Path, "") << step;
        if (step == "erase") {
            // The new file is in place; only the long-description member stayed.
            EXPECT_EQ(target.Descriptions(), fresh);
        } else {
            EXPECT_EQ(target.Descriptions(), OldFile) << step;
            EXPECT_EQ(ReadFile(target.Dir / "VEXO_AAA.AAA"), LongMember) << step;
        }
        // No half-written file left beside it; the member file stays.
        EXPECT_EQ(NamesIn(target.Dir.Path()),
                  (std::vector<std::string>{"A.TXT", "B.TXT", "DESCRIPT.ION", "OTHER.TXT", "VEXO_AAA.AAA"}))
            << step;
    }
    EXPECT_GE(tried, 4);  // writes, the sync, the rename, the erase
}

TEST(DescriptionUpdateFaults, ACrashAtEveryStepLeavesTheOldFileOrTheNewOne) {
    const std::string fresh = NewFile();
    int crashes = 0;
    for (int at = 1; at < 100; ++at) {
        SCOPED_TRACE("crash at step " + std::to_string(at));
        Target target;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CountingHook hook{at, []() -> int { _exit(42); }};
            const DescriptionUpdateResult result = target.Update(hook.Hook());
            _exit(result.Code == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        const std::string after = target.Descriptions();
        EXPECT_TRUE(after == OldFile || after == fresh) << after;
        // Every description survives: in the file, or still in the member.
        if (after == OldFile) {
            EXPECT_EQ(ReadFile(target.Dir / "VEXO_AAA.AAA"), LongMember);
        }
        if (WEXITSTATUS(status) != 42) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(after, fresh);
            break;
        }
        ++crashes;
    }
    EXPECT_GE(crashes, 4);
}

}  // namespace
