#pragma once
#include <cstdint>
#include <string>
#include "platform/country.h"

constexpr std::int32_t BadDate = -1;
constexpr std::int32_t BadTime = -1;

// The two separators that pictures put in for "/" and ":". One instance per
// program, owned by main; the picture operations below set them.
struct PictureSeparators {
    std::string DateSeparator = "/";
    std::string TimeSeparator = ":";
};

bool IsLeapYear(int y);
int DaysInMonth(int m, int y);
bool ValidDate(int d, int m, int y);
std::int32_t DayNumber(int d, int m, int y);
int DayOfWeek(std::int32_t dayNumber);
std::int32_t TimeFromHMS(int h, int m, int s);

// Letters: m d y n w in dates, h m s t e in times; see the picture rules.
std::string DateText(const std::string& picture, int d, int m, int y, const PictureSeparators& separators);
std::string TimeText(const std::string& picture, std::int32_t t, const PictureSeparators& separators);
// A time text whose last letter is the morning mark "a" shows a blank there;
// "p" stays.
void BlankMorningMark(std::string& time);

// The country's pictures; they also set the matching separator. An empty
// picture when the country settings are not available.
std::string InternationalDatePicture(bool year4,
                                     bool zeroPad,
                                     const CountrySettings& country,
                                     PictureSeparators& separators);
std::string InternationalTimePicture(bool seconds,
                                     bool zeroHour,
                                     bool spaceBeforeT,
                                     bool withE,
                                     const CountrySettings& country,
                                     PictureSeparators& separators);
