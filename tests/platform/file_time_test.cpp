/*
 * Tests packing of a broken-down date and time into the 32-bit DOS form and back, with the date in
 * the high 16 bits and the time in the low 16 bits. It also checks the packed value against what
 * Info-ZIP writes, and checks LocalDateTime under fixed POSIX time zones.
 */
#include "platform/file_time.h"

#include "tests/support/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdlib>
#include <ctime>

namespace {

// Compares all six fields one by one.
bool SameTime(const DosDateTime& a, const DosDateTime& b) {
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour && a.Minute == b.Minute &&
           a.Second == b.Second;
}

// Formats the time as "YYYY-MM-DD hh:mm:ss" for failure messages and for comparisons with text.
std::string Show(const DosDateTime& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                  t.Second);
    return text;
}

// The year is stored as an offset from 1980 at bit 25, the month at bit 21, the day at bit 16, the
// hour at bit 11, the minute at bit 5, and the seconds halved. For 1980-01-01 00:00:00 that gives
// 1<<21 | 1<<16 = 0x00210000. An odd second is halved downward, so 31 comes back as 30.
TEST(DosPackedDateTime, PacksToKnownValuesAndBack) {
    const struct {
        DosDateTime Time;
        std::uint32_t Packed;
        DosDateTime Unpacked;  // seconds come back in 2-second steps
    } cases[] = {
        {{1980, 1, 1, 0, 0, 0}, 0x00210000u, {1980, 1, 1, 0, 0, 0}},
        {{2024, 5, 17, 13, 45, 30}, 0x58B16DAFu, {2024, 5, 17, 13, 45, 30}},
        {{2024, 5, 17, 13, 45, 31}, 0x58B16DAFu, {2024, 5, 17, 13, 45, 30}},
        {{1991, 3, 7, 14, 5, 59}, 0x166770BDu, {1991, 3, 7, 14, 5, 58}},
        {{2107, 12, 31, 23, 59, 58}, 0xFF9FBF7Du, {2107, 12, 31, 23, 59, 58}},
        // Outside the format's years the value is pinned to its first or last moment.
        {{1970, 6, 15, 12, 0, 0}, 0x00210000u, {1980, 1, 1, 0, 0, 0}},
        {{2200, 1, 1, 0, 0, 0}, 0xFF9FBF7Du, {2107, 12, 31, 23, 59, 58}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PackDosDateTime(c.Time), c.Packed) << Show(c.Time);
        EXPECT_TRUE(SameTime(UnpackDosDateTime(c.Packed), c.Unpacked))
            << Show(c.Time) << " came back as " << Show(UnpackDosDateTime(c.Packed));
    }
}

// Covers all 43200 even seconds of one day. For example, second 45296 is 45296/3600 = 12 hours,
// 45296/60 % 60 = 34 minutes and 45296 % 60 = 56 seconds.
TEST(DosPackedDateTime, EveryEvenSecondOfADayRoundTrips) {
    for (int second = 0; second < 86400; second += 2) {
        const DosDateTime t{2001, 9, 30, second / 3600, second / 60 % 60, second % 60};
        ASSERT_TRUE(SameTime(UnpackDosDateTime(PackDosDateTime(t)), t)) << Show(t);
    }
}

// Info-ZIP stores a file's local modification time in the same packed form.
TEST(DosPackedDateTime, MatchesWhatInfoZipWrites) {
    // The test is skipped when no zip program is on PATH.
    if (std::system("command -v zip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "zip not installed";
    ScratchDir scratch;
    // With UTC as the local zone, the local time zip stores equals the UTC time set below. The -X
    // option leaves out extra fields.
    EnvironmentChange zone("TZ", "UTC0");
    ::tzset();
    const std::string file = scratch.Write("a.txt", "x");
    const std::int64_t when = 1000000000;  // 2001-09-09 01:46:40 (zip rounds odd seconds up)
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const std::string command = "cd '" + scratch.Path() + "' && zip -q -X a.zip a.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const std::string archive = ReadFile(scratch / "a.zip");
    ASSERT_GE(archive.size(), 14u);
    // In a ZIP local file header, bytes 10 to 13 hold the time and then the date, each
    // little-endian. Reading the four bytes from the last down puts the date in the high half, as
    // PackDosDateTime does.
    std::uint32_t stored = 0;
    for (int i = 3; i >= 0; --i)
        stored = stored << 8 | static_cast<unsigned char>(archive[10 + i]);
    EXPECT_EQ(PackDosDateTime(LocalDateTime(when)), stored);
    EXPECT_EQ(Show(UnpackDosDateTime(stored)), "2001-09-09 01:46:40");
}

// The time zone is given as a POSIX rule, which needs no zone database.
TEST(LocalDateTime, SplitsInTheLocalTimeZone) {
    EnvironmentChange zone("TZ", "UTC0");
    ::tzset();
    EXPECT_EQ(Show(LocalDateTime(0)), "1970-01-01 00:00:00");
    EXPECT_EQ(Show(LocalDateTime(700000000)), "1992-03-07 20:26:40");
    {
        // In POSIX rules the offset's sign is reversed, so "XYZ-2" is two hours east of UTC:
        // 20:26:40 becomes 22:26:40. Once this variable is restored, tzset makes the C library
        // read "UTC0" again.
        EnvironmentChange east("TZ", "XYZ-2");
        ::tzset();
        EXPECT_EQ(Show(LocalDateTime(700000000)), "1992-03-07 22:26:40");
    }
    ::tzset();
}

}  // namespace
