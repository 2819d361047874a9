/*
 * Converts Unix times to and from broken-down local dates, and those dates to and from the 32-bit
 * packed DOS form. LocalDateTime and UnixTimeOfLocal go through localtime_r and mktime, so the
 * local zone and its daylight saving rules apply. PackDosDateTime and UnpackDosDateTime do bit
 * work only and do not depend on the zone.
 */
#include "platform/file_time.h"

#include <ctime>

DosDateTime LocalDateTime(std::int64_t unixTime) {
    const std::time_t when = static_cast<std::time_t>(unixTime);
    std::tm parts{};
    DosDateTime result;
    // When localtime_r fails, the default DosDateTime is returned, which is 1980-01-01 00:00:00.
    if (::localtime_r(&when, &parts) == nullptr)
        return result;
    result.Year = parts.tm_year + 1900;
    result.Month = parts.tm_mon + 1;
    result.Day = parts.tm_mday;
    result.Hour = parts.tm_hour;
    result.Minute = parts.tm_min;
    result.Second = parts.tm_sec > 59 ? 59 : parts.tm_sec;  // a leap second
    return result;
}

std::int64_t UnixTimeOfLocal(const DosDateTime& value) {
    std::tm parts{};
    parts.tm_year = value.Year - 1900;
    parts.tm_mon = value.Month - 1;
    parts.tm_mday = value.Day;
    parts.tm_hour = value.Hour;
    parts.tm_min = value.Minute;
    parts.tm_sec = value.Second;
    // With tm_isdst at -1, mktime decides from the date itself whether daylight saving applied.
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts));
}

std::uint32_t PackDosDateTime(const DosDateTime& value) {
    // The format spans 1980 to 2107; times outside are pinned to its ends.
    if (value.Year < 1980)
        return PackDosDateTime(DosDateTime{});
    if (value.Year > 2107)
        return PackDosDateTime(DosDateTime{2107, 12, 31, 23, 59, 58});
    const auto field = [](int v, int mask) { return static_cast<std::uint32_t>(v & mask); };
    const std::uint32_t time =
        field(value.Second / 2, 0x1F) | field(value.Minute, 0x3F) << 5 | field(value.Hour, 0x1F) << 11;
    const std::uint32_t date =
        field(value.Day, 0x1F) | field(value.Month, 0x0F) << 5 | field(value.Year - 1980, 0x7F) << 9;
    // For example, 2024-03-15 10:30:45 gives time 22 | 30<<5 | 10<<11 = 0x53D6 and date 15 | 3<<5
    // | 44<<9 = 0x586F, so the result is 0x586F53D6.
    return date << 16 | time;
}

DosDateTime UnpackDosDateTime(std::uint32_t value) {
    const auto field = [value](int shift, std::uint32_t mask) { return static_cast<int>((value >> shift) & mask); };
    DosDateTime result;
    // Seconds are stored halved, so an odd second does not survive a round trip: 45 packs and
    // comes back as 44.
    result.Second = field(0, 0x1F) * 2;
    result.Minute = field(5, 0x3F);
    result.Hour = field(11, 0x1F);
    result.Day = field(16, 0x1F);
    result.Month = field(21, 0x0F);
    result.Year = 1980 + field(25, 0x7F);
    return result;
}
