// Replacing members that carry comments and extra fields, many times over in
// one process: libzip 1.7 frees a comment twice when the calls come in the
// wrong order, and the fault shows only in some runs outside the sanitizers.
#include <gtest/gtest.h>

#include <sstream>

#include "archiver_test_helpers.h"
#include "archivers/add_job.h"
#include "archivers/job_failure.h"
#include "archivers/zip_command.h"

namespace {

struct Step {
    std::vector<std::string> Options;
    std::string Source;  // file name in the scratch directory
    std::string Comments;
};

// Each round runs eight replacements against an archive that starts with three commented members.
// After every replacement the test checks that the central directory still has three entries, that
// the replaced entry has the step's name, and that each comment matches what has been fed so far.
TEST(ReplaceMember, CommentsChangedEmptiedAndKeptOverManyUpdates) {
    if (!HaveInfoZip())
        GTEST_SKIP() << "Info-ZIP zip and zipnote are needed to make the starting archive";
    ScratchDir dir;
    dir.Write("a.c", "int a;\n");
    dir.Write("B.TXT", "bee\n");
    dir.Write("c.dat", std::string(3000, 'c'));
    // Info-ZIP writes extra fields (timestamps, owner) that a replacement drops.
    ASSERT_EQ(RunIn(dir.Path(), {"zip", "-q", "arc.zip", "a.c", "B.TXT", "c.dat"}).Status, 0);
    // The note text gives each member the comment between its name line and the closing marker. It
    // ends with the archive-comment marker and no text after it, so the archive itself gets no
    // comment.
    ASSERT_EQ(RunIn(dir.Path(), {"zipnote", "-w", "arc.zip"},
                    "@ a.c\nfirst a\n@ (comment above this line)\n@ B.TXT\nfirst b\n@ (comment above this line)\n"
                    "@ c.dat\nfirst c\n@ (comment above this line)\n@ (zip file comment below this line)\n")
                  .Status,
              0);
    // Expected comment per member slot: 0 for a.c, 1 for B.TXT or b.txt, and 2 for c.dat. A slot
    // changes only when a step's command reads its comment from input.
    std::vector<std::string> comments{"first a", "first b", "first c"};

    for (int round = 0; round < 12; ++round) {
        const std::string n = std::to_string(round);
        // Each source is written again, for -m removes it.
        dir.Write("a.c", "int a" + n + ";\n");
        dir.Write("b.txt", "bee " + n + "\n");  // the other case of B.TXT: a rename too
        // The length grows each round so c.dat's contents differ every time: round 5 writes 3005
        // bytes.
        dir.Write("c.dat", std::string(3000 + static_cast<std::size_t>(round), 'c'));
        const std::vector<Step> steps = {
            {{"-ac"}, "a.c", "changed a " + n + "\n"},
            {{"-ac"}, "a.c", "\n"},                  // emptied
            {{"-ac"}, "a.c", "\n"},                  // empty, and kept empty
            {{"-ac"}, "b.txt", comments[1] + "\n"},  // kept, with a rename
            {{"-m", "-ac"}, "c.dat", "moved " + n + "\n"},
            {{}, "a.c", ""},  // without -c the comment stays
            {{"-m", "-ac"}, "a.c", "moved a " + n + "\r\n"},
            {{"-ac"}, "B.TXT", "changed b " + n + "\n"},
        };
        for (const Step& step : steps) {
            // A source that an earlier move took away is made again, so that every step has a file
            // to add.
            if (!Exists(dir / step.Source))
                dir.Write(step.Source, "again " + n + "\n");
            std::vector<std::string> args = step.Options;
            // The archive path and then the source path follow the step's own options.
            args.insert(args.end(), {dir / "arc.zip", dir / step.Source});
            ZipCommand command;
            std::string problem;
            ASSERT_TRUE(ParseZipArguments(args, command, problem)) << problem;
            std::istringstream input(step.Comments);
            std::ostringstream out, err;
            const int status = RunJob("pkzip", err, [&] { return RunAddJob(command, input, out, err); });
            ASSERT_EQ(status, 0) << err.str();

            // The slot is chosen by the first letter: "a.c" gives 0 and "c.dat" gives 2. Both
            // "b.txt" and "B.TXT" fall through to 1, so the renaming steps land on the same
            // member.
            const std::size_t member = step.Source[0] == 'a' ? 0 : (step.Source[0] == 'c' ? 2 : 1);
            if (command.CommentsFromInput) {
                // Only the text before the first CR or LF is expected. "moved a 3\r\n" gives
                // "moved a 3", and "\n" gives an empty comment. Steps without -ac keep the old
                // expectation.
                std::string line = step.Comments.substr(0, step.Comments.find_first_of("\r\n"));
                comments[member] = line;
            }
            const std::vector<CentralEntry> entries = ReadCentralDirectory(dir / "arc.zip");
            ASSERT_EQ(entries.size(), 3u);
            // The replaced member takes the step's spelling of the name while keeping its place.
            // After the b.txt step slot 1 reads "b.txt", and after the B.TXT step it reads "B.TXT"
            // again.
            EXPECT_EQ(entries[member].Name, step.Source);
            // Every member's comment is checked, not only the replaced one, so a comment that
            // leaks into or is lost from a neighbour is caught.
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_EQ(entries[k].Comment, comments[k]) << "round " << round << ", member " << k;
        }
    }
    // After twelve rounds of eight steps, 96 updates in all, unzip tests every member of the final
    // archive.
    EXPECT_EQ(RunIn(dir.Path(), {"unzip", "-tq", "arc.zip"}).Status, 0);
}

// Two members whose names differ only in case, each with its own comment, are replaced by a single
// Readme.Txt. That member takes the first place, while other.txt stays second with its comment.
TEST(ReplaceMember, OneNameInTwoCasesWithCommentsBecomesOneMember) {
    if (!HaveInfoZip())
        GTEST_SKIP() << "Info-ZIP zip and zipnote are needed to make the starting archive";
    // Odd rounds add -m, and every third round feeds an empty comment. Round 0 uses -ac with "\n",
    // round 3 uses -m -ac with "\n", and round 4 uses -ac with "mixed comment".
    for (int round = 0; round < 10; ++round) {
        ScratchDir dir;
        dir.Write("README.TXT", "upper\n");
        dir.Write("readme.txt", "lower\n");
        dir.Write("other.txt", "other\n");
        ASSERT_EQ(RunIn(dir.Path(), {"zip", "-q", "arc.zip", "README.TXT", "readme.txt", "other.txt"}).Status, 0);
        ASSERT_EQ(RunIn(dir.Path(), {"zipnote", "-w", "arc.zip"},
                        "@ README.TXT\nupper comment\n@ (comment above this line)\n"
                        "@ readme.txt\nlower comment\n@ (comment above this line)\n"
                        "@ other.txt\nother comment\n@ (comment above this line)\n"
                        "@ (zip file comment below this line)\n")
                      .Status,
                  0);
        dir.Write("Readme.Txt", "mixed " + std::to_string(round) + "\n");
        ZipCommand command;
        std::string problem;
        const std::vector<std::string> options =
            round % 2 == 0 ? std::vector<std::string>{"-ac"} : std::vector<std::string>{"-m", "-ac"};
        std::vector<std::string> args = options;
        args.insert(args.end(), {dir / "arc.zip", dir / "Readme.Txt"});
        ASSERT_TRUE(ParseZipArguments(args, command, problem)) << problem;
        std::istringstream input(round % 3 == 0 ? "\n" : "mixed comment\n");
        std::ostringstream out, err;
        ASSERT_EQ(RunJob("pkzip", err, [&] { return RunAddJob(command, input, out, err); }), 0) << err.str();

        const std::vector<CentralEntry> entries = ReadCentralDirectory(dir / "arc.zip");
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].Name, "Readme.Txt");
        EXPECT_EQ(entries[0].Comment, round % 3 == 0 ? "" : "mixed comment");
        EXPECT_EQ(entries[1].Name, "other.txt");
        EXPECT_EQ(entries[1].Comment, "other comment");
        EXPECT_EQ(RunIn(dir.Path(), {"unzip", "-tq", "arc.zip"}).Status, 0);
    }
}

}  // namespace
