/*
 * Runs the built pkunzip binary as a child process and checks its exit status, its two output
 * streams and the tree it leaves behind. The archives it reads are made either by Info-ZIP's zip
 * or forged byte by byte. PkunzipTest gives each test a scratch directory holding an empty dest,
 * and skips the test when the Info-ZIP tools are absent. The tests cover member selection, the
 * overwrite rules, directory recreation, passwords, damaged and overlapping data, path and symlink
 * handling, file modes and escaped names. One test also checks the order of flush, rename and link
 * calls as strace records them, and another also runs pkzip.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <sstream>

#include "archiver_test_helpers.h"
#include "tests/support/zip_forge.h"
#include "tests/support/zip_records.h"

namespace {

class PkunzipTest : public ::testing::Test {
protected:
    // Every test starts with an empty Dir/dest, so anything found there afterwards was put there
    // by pkunzip or by the test itself.
    void SetUp() override {
        if (!HaveInfoZip())
            GTEST_SKIP() << "Info-ZIP zip, zipnote, unzip and zipinfo are needed to cross-check";
        ASSERT_EQ(mkdir((Dir / "dest").c_str(), 0755), 0);
    }

    // Runs pkunzip with Dir as the working directory, so relative archive and target names in args
    // resolve inside it.
    RunResult Pkunzip(const std::vector<std::string>& args) {
        std::vector<std::string> argv{PkunzipPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunIn(Dir.Path(), argv);
    }

    ScratchDir Dir;
};

TEST_F(PkunzipTest, InfoZipArchiveWithCommentsExtractsBytesAndDates) {
    ASSERT_EQ(mkdir((Dir / "src").c_str(), 0755), 0);
    WriteFile(Dir / "src/readme.txt", "Read me.\r\n");
    std::string binary;
    // The pattern repeats every 251 bytes, so zip deflates this file while storing the ten-byte
    // readme; this gives the two different progress lines below.
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>((i * 7919) % 251);
    WriteFile(Dir / "src/data.bin", binary);
    // The DOS time stored in a ZIP entry has two-second steps, hence the tolerance of 2 in the
    // time checks below. For example, the odd 1,234,567,890 cannot be stored exactly.
    SetFileTime(Dir / "src/readme.txt", 1'234'567'890);
    SetFileTime(Dir / "src/data.bin", 1'000'000'000);
    ASSERT_EQ(RunIn(Dir / "src", {"zip", "-q", Dir / "arc.zip", "readme.txt", "data.bin"}).Status, 0);
    // zipnote -w reads comments in its own format from standard input and writes them into the
    // archive, so pkunzip must get past member comments without printing anything to stderr.
    ASSERT_EQ(RunIn(Dir.Path(), {"zipnote", "-w", "arc.zip"},
                    "@ readme.txt\nThe first file\n@ (comment above this line)\n"
                    "@ data.bin\nSome binary data\n@ (comment above this line)\n"
                    "@ (zip file comment below this line)\n")
                  .Status,
              0);

    RunResult run = Pkunzip({"arc.zip", "dest"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // One progress line per member (small files are stored, larger ones deflated).
    EXPECT_EQ(run.Out, " extracting: dest/readme.txt\n  inflating: dest/data.bin\n");
    EXPECT_EQ(ReadFile(Dir / "dest/readme.txt"), "Read me.\r\n");
    EXPECT_EQ(ReadFile(Dir / "dest/data.bin"), binary);
    EXPECT_LE(std::llabs(FileTime(Dir / "dest/readme.txt") - 1'234'567'890), 2);
    EXPECT_LE(std::llabs(FileTime(Dir / "dest/data.bin") - 1'000'000'000), 2);
    EXPECT_EQ(ListTree(Dir / "dest"), (std::vector<std::string>{"data.bin", "readme.txt"}));
}

TEST_F(PkunzipTest, ListFileAndNamesChooseMembersCaseBlind) {
    MakeRawArchive(
        Dir / "arc.zip",
        {{"README.TXT", "r"}, {"a.doc", "a"}, {"docs/b.txt", "b"}, {"vexo_qrs.tuv", "long"}, {"skip.me", "s"}});
    WriteFile(Dir / "list", "readme.txt\r\nA.DOC       \r\nVEXO_QRS.TUV\r\n");
    RunResult run = Pkunzip({"-o", "arc.zip", "dest/", "@list", "Docs/*.TXT", "nothing*", "gone.txt"});
    EXPECT_EQ(run.Status, 3);  // "nothing*" and "gone.txt" matched no member
    EXPECT_NE(run.Err.find("nothing*"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("no member matches gone.txt"), std::string::npos) << run.Err;
    EXPECT_EQ(ListTree(Dir / "dest"), (std::vector<std::string>{"README.TXT", "a.doc", "b.txt", "vexo_qrs.tuv"}));
}

TEST_F(PkunzipTest, ExistingFileKeptWithoutOverwriteAndReplacedWithIt) {
    MakeRawArchive(Dir / "arc.zip", {{"a.txt", "from the archive\n"}});
    WriteFile(Dir / "dest/a.txt", "already here\n");

    // Without -o the existing file is kept and named on stderr, and the run still ends with 0.
    RunResult keep = Pkunzip({"arc.zip", "dest"});
    EXPECT_EQ(keep.Status, 0);
    EXPECT_NE(keep.Err.find("a.txt"), std::string::npos);
    EXPECT_EQ(ReadFile(Dir / "dest/a.txt"), "already here\n");

    RunResult replace = Pkunzip({"-o", "arc.zip", "dest"});
    EXPECT_EQ(replace.Status, 0) << replace.Err;
    EXPECT_EQ(ReadFile(Dir / "dest/a.txt"), "from the archive\n");
    EXPECT_EQ(ListTree(Dir / "dest"), std::vector<std::string>{"a.txt"});
}

TEST_F(PkunzipTest, StoredDirectoriesOnlyWithD) {
    MakeRawArchive(Dir / "arc.zip", {{"docs/", ""}, {"docs/sub/b.txt", "b"}, {"top.txt", "t"}});
    // Without -d, stored directories are dropped and files land flat in dest. With -d, the
    // directory entries and the parents of files are created under deep.
    ASSERT_EQ(Pkunzip({"arc.zip", "dest"}).Status, 0);
    EXPECT_EQ(ListTree(Dir / "dest"), (std::vector<std::string>{"b.txt", "top.txt"}));

    ASSERT_EQ(mkdir((Dir / "deep").c_str(), 0755), 0);
    RunResult run = Pkunzip({"-d", "arc.zip", "deep"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ListTree(Dir / "deep"), (std::vector<std::string>{"docs", "docs/sub", "docs/sub/b.txt", "top.txt"}));
    EXPECT_EQ(ReadFile(Dir / "deep/docs/sub/b.txt"), "b");
}

TEST_F(PkunzipTest, StandardOutputGetsOnlyTheMemberBytes) {
    // With -c the member bytes go to standard output in archive order and the directory entry adds
    // nothing. The embedded NUL checks that the output is byte-exact, and no file is written.
    MakeRawArchive(Dir / "arc.zip", {{"one.txt", "first\n"}, {"dir/", ""}, {"two.bin", std::string("\0\x01two", 5)}});
    RunResult run = Pkunzip({"-c", "arc.zip"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, std::string("first\n\0\x01two", 11));
    EXPECT_EQ(ListTree(Dir / "dest"), std::vector<std::string>{});
}

TEST_F(PkunzipTest, WrongPasswordWritesNothing) {
    WriteFile(Dir / "secret.txt", std::string(2000, 'x'));
    ASSERT_EQ(RunIn(Dir.Path(), {"zip", "-q", "-P", "right", "arc.zip", "secret.txt"}).Status, 0);

    // A wrong password, one that differs only in case, and a one-letter one each fail like a
    // missing password: status 5 and an empty dest.
    for (const char* password : {"-swrong", "-sRIGHT", "-sx"}) {
        RunResult run = Pkunzip({password, "arc.zip", "dest"});
        EXPECT_EQ(run.Status, 5) << password << ": " << run.Err;
        EXPECT_EQ(ListTree(Dir / "dest"), std::vector<std::string>{}) << password;
    }
    RunResult none = Pkunzip({"arc.zip", "dest"});
    EXPECT_EQ(none.Status, 5);
    // With no password at all, the message points to the -s option.
    EXPECT_NE(none.Err.find("-s"), std::string::npos) << none.Err;

    RunResult right = Pkunzip({"-sright", "arc.zip", "dest"});
    ASSERT_EQ(right.Status, 0) << right.Err;
    EXPECT_EQ(ReadFile(Dir / "dest/secret.txt"), std::string(2000, 'x'));
}

TEST_F(PkunzipTest, DamagedMemberLeavesNoFile) {
    MakeRawArchive(Dir / "arc.zip", {{"good.txt", "good"}, {"bad.txt", std::string(1000, 'q')}});
    std::string bytes = ReadFile(Dir / "arc.zip");
    std::vector<CentralEntry> entries = ReadCentralDirectory(Dir / "arc.zip");
    // The member's compressed bytes are located in the file by their content, and one byte in
    // their middle is flipped. XOR with 0x55 always changes the byte.
    const std::size_t data = bytes.find(entries[1].CompressedData);
    ASSERT_NE(data, std::string::npos);
    bytes[data + entries[1].CompressedData.size() / 2] ^= 0x55;
    WriteFile(Dir / "arc.zip", bytes);

    RunResult run = Pkunzip({"arc.zip", "dest"});
    EXPECT_EQ(run.Status, 4) << run.Err;
    EXPECT_NE(run.Err.find("bad.txt"), std::string::npos);
    // good.txt comes before the damaged member and is still written. bad.txt leaves no partial
    // file, and the run ends with 4.
    EXPECT_EQ(ListTree(Dir / "dest"), std::vector<std::string>{"good.txt"});
}

TEST_F(PkunzipTest, MissingOrBadArchive) {
    // A missing archive gives 3, a file that is not a zip gives 4, and -z on that file gives 2.
    EXPECT_EQ(Pkunzip({"none.zip", "dest"}).Status, 3);
    WriteFile(Dir / "bad.zip", "no zip here, only some words of plain text");
    EXPECT_EQ(Pkunzip({"bad.zip", "dest"}).Status, 4);
    EXPECT_EQ(Pkunzip({"-z", "bad.zip"}).Status, 2);
}

TEST_F(PkunzipTest, BackslashSeparatesOnlyInNamesMadeOnDosAndWindows) {
    // Hosts: 3 Unix, 19 OS X; 0 MS-DOS, 11 NTFS as Info-ZIP numbers it, 14 VFAT.
    MakeRawArchive(Dir / "arc.zip", {{"unix\\a.txt", "1", false, 3},
                                     {"osx\\b.txt", "2", false, 19},
                                     {"dos\\c.txt", "3", false, 0},
                                     {"ntfs\\sub\\d.txt", "4", false, 11},
                                     {"vfat\\e.txt", "5", false, 14}});
    RunResult flat = Pkunzip({"arc.zip", "dest"});
    ASSERT_EQ(flat.Status, 0) << flat.Err;
    // Without -d, the DOS, NTFS and VFAT names lose their directory parts. The Unix and OS X names
    // keep the backslash inside a single file name.
    EXPECT_EQ(ListTree(Dir / "dest"),
              (std::vector<std::string>{"c.txt", "d.txt", "e.txt", "osx\\b.txt", "unix\\a.txt"}));
    EXPECT_EQ(ReadFile(Dir / "dest/unix\\a.txt"), "1");

    ASSERT_EQ(mkdir((Dir / "deep").c_str(), 0755), 0);
    RunResult deep = Pkunzip({"-d", "arc.zip", "deep"});
    ASSERT_EQ(deep.Status, 0) << deep.Err;
    EXPECT_EQ(ListTree(Dir / "deep"),
              (std::vector<std::string>{"dos", "dos/c.txt", "ntfs", "ntfs/sub", "ntfs/sub/d.txt", "osx\\b.txt",
                                        "unix\\a.txt", "vfat", "vfat/e.txt"}));
    EXPECT_EQ(ReadFile(Dir / "deep/ntfs/sub/d.txt"), "4");
}

TEST_F(PkunzipTest, AFileThisRunWroteIsNeverOverwritten) {
    // Without -d these pairs land on one file each: a.txt from a Unix
    // directory, b.txt from an MS-DOS one.
    MakeRawArchive(Dir / "arc.zip", {{"x/a.txt", "first a"},
                                     {"dos\\b.txt", "first b", false, 0},
                                     {"a.txt", "second a"},
                                     {"b.txt", "second b"},
                                     {"c.txt", "c"}});
    // Although -o is given, the second a.txt and the second b.txt are refused with status 6,
    // because this same run already wrote those files. c.txt, which comes after them, is still
    // extracted.
    RunResult run = Pkunzip({"-o", "arc.zip", "dest"});
    EXPECT_EQ(run.Status, 6) << run.Err;
    EXPECT_NE(run.Err.find("refusing a.txt: dest/a.txt was already extracted from x/a.txt"), std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("refusing b.txt: dest/b.txt was already extracted from dos\\b.txt"), std::string::npos)
        << run.Err;
    // The first of each pair stays; the other members, after them too, are extracted.
    EXPECT_EQ(ListTree(Dir / "dest"), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(ReadFile(Dir / "dest/a.txt"), "first a");
    EXPECT_EQ(ReadFile(Dir / "dest/b.txt"), "first b");
    EXPECT_EQ(ReadFile(Dir / "dest/c.txt"), "c");

    // Files that were there before the run are still replaced with -o, and
    // with -d the members have places of their own.
    RunResult again = Pkunzip({"-o", "-d", "arc.zip", "dest"});
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(ReadFile(Dir / "dest/a.txt"), "second a");
    EXPECT_EQ(ReadFile(Dir / "dest/x/a.txt"), "first a");
    EXPECT_EQ(ReadFile(Dir / "dest/dos/b.txt"), "first b");
}

// One local entry that a hundred central entries point at, and one member of
// its own: the shared bytes would extract a hundred times.
std::string OverlappingArchive() {
    // All hundred central entries point at offset 0, the single local record of a.txt. fine.txt
    // points at its own record, which follows.
    const std::string shared = std::string(1000, 'x');
    std::string bytes = StoredLocalRecord("a.txt", shared);
    const auto fineAt = static_cast<std::uint32_t>(bytes.size());
    bytes += StoredLocalRecord("fine.txt", "fine\n");
    std::string directory;
    for (int i = 0; i < 100; ++i)
        directory += StoredCentralRecord("a" + std::to_string(i) + ".txt", shared, 0);
    directory += StoredCentralRecord("fine.txt", "fine\n", fineAt);
    const std::size_t directoryAt = bytes.size();
    // The end record counts 101 entries and gives the directory's size and where it starts.
    return bytes + directory + EndOfDirectory(101, directory.size(), directoryAt);
}

TEST_F(PkunzipTest, MembersThatShareBytesAreRefusedAsDamaged) {
    WriteFile(Dir / "bomb.zip", OverlappingArchive());
    // Both extraction into dest and -c to standard output must refuse every entry that shares
    // a.txt's bytes, including the first one.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"bomb.zip", "dest"}, std::vector<std::string>{"-c", "bomb.zip"}}) {
        RunResult run = Pkunzip(args);
        EXPECT_EQ(run.Status, 4) << run.Err;
        EXPECT_NE(run.Err.find("refusing a0.txt: its data overlaps another member's"), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("refusing a99.txt"), std::string::npos) << run.Err;
    }
    // Only fine.txt, whose bytes no other entry uses, reaches dest.
    EXPECT_EQ(ListTree(Dir / "dest"), std::vector<std::string>{"fine.txt"});

    // Data that runs into the central directory, or a local header past the end.
    std::string bytes = StoredLocalRecord("a.txt", "abc");
    // In long.zip the central entry claims 8 stored bytes where only 3 follow the local header, so
    // the data would run into the central directory. In past.zip the entry puts its local header
    // at offset 100000, far past the end of the file.
    std::string directory = StoredCentralRecord("a.txt", "abcdefgh", 0);  // 8 bytes claimed, 3 there
    WriteFile(Dir / "long.zip", bytes + directory + EndOfDirectory(1, directory.size(), bytes.size()));
    directory = StoredCentralRecord("a.txt", "abc", 100000);
    WriteFile(Dir / "past.zip", bytes + directory + EndOfDirectory(1, directory.size(), bytes.size()));
    for (const char* archive : {"long.zip", "past.zip"}) {
        RunResult run = Pkunzip({"-o", archive, "dest"});
        EXPECT_EQ(run.Status, 4) << archive << ": " << run.Err;
    }
    // Neither damaged archive adds anything to dest, even with -o.
    EXPECT_EQ(ListTree(Dir / "dest"), std::vector<std::string>{"fine.txt"});
}

TEST_F(PkunzipTest, DamagedCompressedDataIsABadArchive) {
    WriteFile(Dir / "a.txt", std::string(5000, 'a') + "end\n");
    ASSERT_EQ(RunIn(Dir.Path(), {"zip", "-q", "arc.zip", "a.txt"}).Status, 0);
    std::string bytes = ReadFile(Dir / "arc.zip");
    // The data offset is the 30-byte fixed local header, plus the 5 bytes of "a.txt", plus the
    // extra field length read little-endian from bytes 28 and 29.
    const std::size_t data =
        30 + 5 + (static_cast<unsigned char>(bytes[28]) | static_cast<unsigned char>(bytes[29]) << 8);
    bytes[data] = '\xff';  // deflate block type 3 does not exist
    WriteFile(Dir / "arc.zip", bytes);
    RunResult run = Pkunzip({"arc.zip", "dest"});
    EXPECT_EQ(run.Status, 4) << run.Err;
    // A member that fails to inflate leaves no file behind, and the run ends with 4.
    EXPECT_EQ(ListTree(Dir / "dest"), std::vector<std::string>{});
}

TEST_F(PkunzipTest, Zip64RecordsAndOtherMethodsAsInfoZipWritesThem) {
    WriteFile(Dir / "a.txt", "short\n");
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i * 7919 % 1000) + "\n";
    WriteFile(Dir / "b.txt", text);
    // ZIP64 records forced; bzip2, which the zip library reads for us.
    const std::vector<std::vector<std::string>> options = {{"-fz"}, {"-Z", "bzip2"}};
    for (const std::vector<std::string>& option : options) {
        std::vector<std::string> zip{"zip", "-q"};
        zip.insert(zip.end(), option.begin(), option.end());
        zip.insert(zip.end(), {"arc.zip", "a.txt", "b.txt"});
        ASSERT_EQ(RunIn(Dir.Path(), zip).Status, 0) << option[0];
        RunResult run = Pkunzip({"-o", "arc.zip", "dest"});
        ASSERT_EQ(run.Status, 0) << option[0] << ": " << run.Err;
        EXPECT_EQ(ReadFile(Dir / "dest/a.txt"), "short\n") << option[0];
        EXPECT_EQ(ReadFile(Dir / "dest/b.txt"), text) << option[0];
        // The archive is deleted so that the next zip run creates a new one instead of updating
        // this one.
        ASSERT_EQ(unlink((Dir / "arc.zip").c_str()), 0);
    }
}

TEST_F(PkunzipTest, AMemberThatInflatesPastItsSizeStopsThereAndLeavesNoFile) {
    WriteFile(Dir / "big.txt", std::string(200000, 'z'));
    ASSERT_EQ(RunIn(Dir.Path(), {"zip", "-q", "arc.zip", "big.txt"}).Status, 0);
    std::string bytes = ReadFile(Dir / "arc.zip");
    // The local header and the central entry both claim 1,000 bytes.
    const std::pair<std::string, std::size_t> sizeFields[] = {{"PK\x03\x04", 22}, {"PK\x01\x02", 24}};
    for (const auto& [signature, field] : sizeFields) {
        const std::size_t at = bytes.find(signature);
        ASSERT_NE(at, std::string::npos);
        // The first match of each signature is the only member's header. Its uncompressed size
        // sits at offset 22 in the local header and at offset 24 in the central one, and both now
        // say 1000 while the data still inflates to 200000 bytes.
        bytes.replace(at + field, 4, std::string("\xe8\x03\0\0", 4));
    }
    WriteFile(Dir / "arc.zip", bytes);
    RunResult run = Pkunzip({"arc.zip", "dest"});
    EXPECT_EQ(run.Status, 4) << run.Err;
    // pkunzip must stop at the claimed size, name the member, end with 4 and leave no partial
    // big.txt.
    EXPECT_NE(run.Err.find("cannot extract big.txt: "), std::string::npos) << run.Err;
    EXPECT_EQ(ListTree(Dir / "dest"), std::vector<std::string>{});
}

TEST_F(PkunzipTest, AUnicodePathFieldNamesTheFileWhileItMatchesTheStoredName) {
    // Info-ZIP's field: version 1, the CRC-32 of the stored name, the name in UTF-8.
    const std::string unicode = "\xc3\xbcn\xc3\xaf.txt";
    std::string bytes;
    std::string directory;
    // For plain.txt the CRC matches the stored name, so the UTF-8 name is used. For stale.txt the
    // CRC was taken from another name, so the stored name wins.
    const std::pair<std::string, std::uint32_t> members[] = {{"plain.txt", ZipCrc32("plain.txt")},
                                                             {"stale.txt", ZipCrc32("another name")}};
    for (const auto& [name, crc] : members) {
        const ForgedMember member{name, "data of " + name + "\n", "", ForgedMember{}.DosStamp};
        const std::string extra =
            Le16(0x7075) + Le16(static_cast<unsigned>(5 + unicode.size())) + std::string(1, '\1') + Le32(crc) + unicode;
        std::string central = CentralRecord(member, static_cast<std::uint32_t>(bytes.size()));
        // Offset 30 of a central header holds the extra field length. The extra field goes after
        // the 46-byte fixed header and the name.
        Patch16(central, 30, static_cast<unsigned>(extra.size()));
        central.insert(46 + name.size(), extra);
        bytes += LocalRecord(member);
        directory += central;
    }
    WriteFile(Dir / "arc.zip",
              bytes + directory +
                  EndRecord(2, static_cast<std::uint32_t>(directory.size()), static_cast<std::uint32_t>(bytes.size())));
    RunResult run = Pkunzip({"arc.zip", "dest"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ListTree(Dir / "dest"), (std::vector<std::string>{"stale.txt", unicode}));
    EXPECT_EQ(ReadFile(Dir / ("dest/" + unicode)), "data of plain.txt\n");
}

TEST_F(PkunzipTest, ControlCharactersInNamesAreShownEscaped) {
    const std::string name =
        "\x1b]0;owned\x07x\r\nforged: \xc2\x9b"
        "2J.txt";
    MakeRawArchive(Dir / "arc.zip", {{name, "data"}});
    // "*.txt" picks the one member. The second name matches nothing, which gives status 3, and its
    // escape byte must be escaped in the message as well.
    RunResult run = Pkunzip({"arc.zip", "dest", "*.txt", "no\x1b[2Jmember"});
    EXPECT_EQ(run.Status, 3) << run.Err;
    EXPECT_EQ(run.Out, " extracting: dest/\\x1B]0;owned\\x07x\\x0D\\x0Aforged: \\xC2\\x9B2J.txt\n");
    EXPECT_EQ(run.Err, "pkunzip: no member matches no\\x1B[2Jmember\n");
    // Only the shown name is escaped; the file on disk carries the raw bytes.
    EXPECT_EQ(ReadFile(Dir / ("dest/" + name)), "data");
}

TEST_F(PkunzipTest, AMemberNeverReplacesTheArchiveBeingRead) {
    WriteFile(Dir / "other.txt", "other\n");
    ASSERT_EQ(RunIn(Dir.Path(), {"zip", "-q", "arc.zip", "other.txt"}).Status, 0);
    // dest/arc.zip is both the archive being read and the target of its own member arc.zip.
    // Dir/arc.zip is a separate file with the same name. hard.zip is a second name for
    // dest/arc.zip, so the archive must be recognised as the same file under another name.
    MakeRawArchive(Dir / "dest/arc.zip", {{"arc.zip", "not the archive"}, {"b.txt", "b"}});
    const std::string before = ReadFile(Dir / "dest/arc.zip");
    ASSERT_EQ(link((Dir / "dest/arc.zip").c_str(), (Dir / "hard.zip").c_str()), 0);
    for (const char* archive : {"dest/arc.zip", "hard.zip"}) {
        RunResult run = Pkunzip({"-o", archive, "dest"});
        EXPECT_EQ(run.Status, 6) << run.Err;
        EXPECT_NE(run.Err.find("refusing arc.zip: dest/arc.zip is the archive being read"), std::string::npos)
            << run.Err;
        // The archive is unchanged, b.txt is still extracted, and the refusal makes the status 6.
        EXPECT_EQ(ReadFile(Dir / "dest/arc.zip"), before);
        EXPECT_EQ(ReadFile(Dir / "dest/b.txt"), "b");
    }
}

TEST_F(PkunzipTest, ExecuteBitsOfUnixMembersLessTheUmask) {
    Dir.Write("run.sh", "#!/bin/sh\n", 0755);
    Dir.Write("data.txt", "d\n", 0644);
    ASSERT_EQ(chmod((Dir / "run.sh").c_str(), 0755), 0);
    ASSERT_EQ(RunIn(Dir.Path(), {"zip", "-q", "arc.zip", "run.sh", "data.txt"}).Status, 0);
    // The same bits from an MS-DOS host mean nothing.
    MakeRawArchive(Dir / "dos.zip", {{"dos.exe", "MZ", false, 0}});
    // Expected modes: 0755 less umask 022 is 0755, less 077 is 0700, and less 033 is 0744.
    // data.txt and the MS-DOS dos.exe never get an execute bit.
    const std::pair<const char*, mode_t> cases[] = {{"022", 0755}, {"077", 0700}, {"033", 0744}};
    for (const auto& [umask, mode] : cases) {
        ScratchDir out;
        // The umask has to be set in the shell that starts pkunzip, so both runs share one shell
        // command in a fresh directory.
        RunResult run = RunShell("umask " + std::string(umask) + " && cd " + ShellQuote(out.Path()) + " && " +
                                 ShellQuote(PkunzipPath()) + " " + ShellQuote(Dir / "arc.zip") + " && " +
                                 ShellQuote(PkunzipPath()) + " " + ShellQuote(Dir / "dos.zip"));
        ASSERT_EQ(run.Status, 0) << run.Err;
        struct stat info {};
        ASSERT_EQ(stat((out / "run.sh").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode) << umask;
        ASSERT_EQ(stat((out / "data.txt").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0111, 0u) << umask;
        ASSERT_EQ(stat((out / "dos.exe").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0111, 0u) << umask;
    }
}

TEST_F(PkunzipTest, AFailedWriteOfTheProgressLinesEndsNonZero) {
    // Every write to /dev/full fails, so the progress line cannot reach standard output.
    if (!Exists("/dev/full"))
        GTEST_SKIP() << "needs /dev/full";
    MakeRawArchive(Dir / "arc.zip", {{"a.txt", "a"}});
    RunResult run =
        RunShell("cd " + ShellQuote(Dir.Path()) + " && " + ShellQuote(PkunzipPath()) + " arc.zip dest >/dev/full");
    EXPECT_EQ(run.Status, 6);
    EXPECT_EQ(run.Err, "pkunzip: cannot write to standard output\n");
    // The member is still extracted; only the status and the message reveal the failed output.
    EXPECT_EQ(ReadFile(Dir / "dest/a.txt"), "a");

    RunResult zip =
        RunShell("cd " + ShellQuote(Dir.Path()) + " && " + ShellQuote(PkzipPath()) + " arc.zip dest/a.txt >/dev/full");
    EXPECT_EQ(zip.Status, 6);
    EXPECT_EQ(zip.Err, "pkzip: cannot write to standard output\n");
}

TEST_F(PkunzipTest, OverwritingFlushesTheNewFileBeforeTheRenameAndANewFileIsLinkedIntoPlace) {
    ScratchDir trace;
    // The test needs an strace that can actually trace a child; otherwise it is skipped.
    if (std::system("command -v strace >/dev/null 2>&1") != 0 ||
        RunIn(trace.Path(), {"strace", "-o", "/dev/null", "true"}).Status != 0)
        GTEST_SKIP() << "needs strace that may trace its child";
    MakeRawArchive(Dir / "arc.zip", {{"a.txt", "new\n"}, {"b.txt", "fresh\n"}});
    WriteFile(Dir / "dest/a.txt", "old\n");
    RunResult run = RunIn(
        Dir.Path(), {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-o", trace / "calls", "-e",
                     "trace=fsync,fdatasync,renameat,renameat2,rename,linkat", PkunzipPath(), "-o", "arc.zip", "dest"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadFile(Dir / "dest/a.txt"), "new\n");
    std::vector<std::string> calls;
    std::istringstream lines(ReadFile(trace / "calls"));
    for (std::string line; std::getline(lines, line);) {
        for (const char* call : {"fsync(", "fdatasync(", "rename", "link"}) {
            // Only calls that returned 0 are kept, each tagged a.txt or b.txt when its line names
            // that file in quotes. The directory fsync names neither file and stays untagged.
            if (line.find(call) != std::string::npos && line.find("= 0") != std::string::npos)
                calls.push_back(std::string(call).substr(0, std::string(call).find('(')) +
                                (line.find("\"a.txt\"") != std::string::npos   ? " a.txt"
                                 : line.find("\"b.txt\"") != std::string::npos ? " b.txt"
                                                                               : ""));
        }
    }
    // a.txt replaced a file: data flushed, renamed, directory flushed; b.txt
    // was new: written without a name and linked, with no flush.
    EXPECT_EQ(calls, (std::vector<std::string>{"fsync", "rename a.txt", "fsync", "link b.txt"}))
        << ReadFile(trace / "calls");
}

// Runs the hostile-archive test once without -d and once with it.
class HostileArchiveTest : public PkunzipTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HostileArchiveTest, NothingIsWrittenOutsideTheTarget) {
    const bool recreate = GetParam();
    ASSERT_EQ(mkdir((Dir / "outside").c_str(), 0755), 0);
    const std::string absolute = Dir / "outside/abs-evil";
    // The archive mixes names that leave dest through parent references, an absolute path or a DOS
    // backslash. It also holds a symlink member pointing to outside, members under that link and
    // under a symlink already planted in dest, and one plain file.
    MakeRawArchive(Dir / "arc.zip", {
                                        {"../evil1", "x"},
                                        {absolute, "x"},
                                        {"a/../../evil2", "x"},
                                        {"..\\evil3", "x", false, 0},  // made on MS-DOS: "\\" separates
                                        {"link", Dir / "outside", true},
                                        {"link/evil4", "x"},
                                        {"planted/evil5", "x"},
                                        {"fine.txt", "fine"},
                                    });
    // A symlink already in the target, pointing out of it.
    ASSERT_EQ(symlink((Dir / "outside").c_str(), (Dir / "dest/planted").c_str()), 0);

    std::vector<std::string> args{"-o", "arc.zip", "dest"};
    if (recreate)
        args.insert(args.begin(), "-d");
    RunResult run = Pkunzip(args);
    // The refused paths end the run with 7, and the message must show each of them.
    EXPECT_EQ(run.Status, 7) << run.Err;
    for (const char* name : {"../evil1", "a/../../evil2", "..\\evil3"})
        EXPECT_NE(run.Err.find(name), std::string::npos) << name << "\n" << run.Err;
    EXPECT_NE(run.Err.find(absolute), std::string::npos) << run.Err;

    // Nothing may appear in outside, whether through the links or through the absolute path.
    EXPECT_EQ(ListTree(Dir / "outside"), std::vector<std::string>{});
    EXPECT_FALSE(Exists(Dir / "evil1"));
    EXPECT_FALSE(Exists(Dir / "evil2"));
    EXPECT_FALSE(Exists(Dir / "evil3"));
    EXPECT_EQ(ReadFile(Dir / "dest/fine.txt"), "fine");
    // The symlink member is written as a plain file, never as a link.
    struct stat info {};
    ASSERT_EQ(lstat((Dir / "dest/link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // Only with -d are the directory parts link and planted used, so only then must those members
    // be reported.
    if (recreate) {
        EXPECT_NE(run.Err.find("link/evil4"), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("planted/evil5"), std::string::npos) << run.Err;
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutDirectories, HostileArchiveTest, ::testing::Bool());

TEST_F(PkunzipTest, OverwritingASymlinkReplacesTheLinkNotItsTarget) {
    ASSERT_EQ(mkdir((Dir / "outside").c_str(), 0755), 0);
    WriteFile(Dir / "outside/victim.txt", "untouched\n");
    // dest/a.txt is a symlink to a file outside dest.
    ASSERT_EQ(symlink((Dir / "outside/victim.txt").c_str(), (Dir / "dest/a.txt").c_str()), 0);
    MakeRawArchive(Dir / "arc.zip", {{"a.txt", "from the archive\n"}});

    RunResult keep = Pkunzip({"arc.zip", "dest"});
    // Without -o the link counts as an existing file and is left alone, along with its target.
    EXPECT_EQ(keep.Status, 0);
    EXPECT_EQ(ReadFile(Dir / "outside/victim.txt"), "untouched\n");

    RunResult run = Pkunzip({"-o", "arc.zip", "dest"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadFile(Dir / "outside/victim.txt"), "untouched\n");
    struct stat info {};
    // lstat does not follow links, so it shows that a.txt is now a regular file holding the
    // member, while the old target is untouched.
    ASSERT_EQ(lstat((Dir / "dest/a.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(ReadFile(Dir / "dest/a.txt"), "from the archive\n");
}

}  // namespace
