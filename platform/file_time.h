#pragma once
#include <cstdint>

struct DosDateTime {
    int Year = 1980, Month = 1, Day = 1;
    int Hour = 0, Minute = 0, Second = 0;
};

// A file time in local time.
DosDateTime LocalDateTime(std::int64_t unixTime);
// The file time of a local date and time (mktime, daylight saving time as
// the zone had it then); out-of-range fields carry over as mktime does.
std::int64_t UnixTimeOfLocal(const DosDateTime& value);

// The 32-bit DOS value: time in the low 16 bits (seconds/2, minutes, hours),
// date in the high 16 bits (day, month, year - 1980). Pure.
std::uint32_t PackDosDateTime(const DosDateTime& value);
DosDateTime UnpackDosDateTime(std::uint32_t value);
