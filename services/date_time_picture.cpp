/*
 * Formats dates and times by merging numbers and names into pictures, where a field is a run of
 * one letter (m, d, y, n, w for dates; h, m, s for times) and the case of that letter decides the
 * filling: lower-case number fields pad with zeros and upper-case ones with blanks, while
 * upper-case name fields get capitals. DateText and TimeText merge field by field and only then
 * replace '/' or ':' with the country's separators, which may be longer than one byte and would
 * otherwise shift positions. DayNumber counts days from 1 January 1600 for validation and the
 * weekday. InternationalDatePicture and InternationalTimePicture build pictures from country
 * settings and set the matching separators.
 */
#include "services/date_time_picture.h"

#include <array>
#include <cctype>

namespace {

constexpr int MinYear = 1600;
constexpr int MaxYear = 3999;
constexpr std::int32_t SecondsPerDay = 86400;
constexpr std::size_t NumberWidth = 40;

const std::array<const char*, 12> MonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};
const std::array<const char*, 7> DayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};

int FullYear(int y) {
    // 85 gives 1985 and 5 gives 1905; 100 and above stand as given.
    return y < 100 ? 1900 + y : y;
}

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

// Finds the field of letter: its first lower-case run, else its first
// upper-case run, each extended over the same letter in either case.
bool FindPictureField(const std::string& picture, char letter, std::size_t& first, std::size_t& last) {
    std::size_t at = picture.find(Lower(letter));
    if (at == std::string::npos)
        at = picture.find(Upper(letter));
    if (at == std::string::npos)
        return false;
    first = at;
    last = at;
    // The run extends only forward from the first letter found.
    while (last + 1 < picture.size() && Lower(picture[last + 1]) == Lower(letter))
        ++last;
    return true;
}

// Fills the field right to left from the right end of the replacement.
void MergeNumber(std::string& picture, char letter, long long number) {
    std::size_t first, last;
    if (!FindPictureField(picture, letter, first, last))
        return;
    // Right-aligning in 40 columns lets the loop read digits from the right; a field shorter than
    // the number loses the leading digits, so 1985 in "yy" gives "85", while 7 in "mmm" gives
    // "007" and in "MMM" "  7".
    std::string digits = std::to_string(number);
    if (digits.size() < NumberWidth)
        digits.insert(0, NumberWidth - digits.size(), ' ');
    std::size_t source = digits.size();
    std::size_t target = last + 1;
    while (target > first && source > 0) {
        --target;
        --source;
        char c = digits[source];
        if (c == ' ' && !IsUpper(picture[target]))
            c = '0';
        picture[target] = c;
    }
}

void MergeName(std::string& picture, char letter, const std::string& name) {
    std::size_t first, last;
    if (!FindPictureField(picture, letter, first, last))
        return;
    const std::size_t length = last - first + 1;
    // Names are cut or blank-padded to the field's width: "January" in "nnn" gives "Jan", in "NNN"
    // "JAN".
    std::string text = name.substr(0, length);
    text.resize(length, ' ');
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        picture[first + i] = IsUpper(picture[first + i]) ? Upper(c) : c;
    }
}

void ReplacePictureChar(std::string& picture, char c, const std::string& with) {
    std::string result;
    result.reserve(picture.size());
    for (char p : picture) {
        // Matches either case of c, and the result is built afresh because with may be longer than
        // one byte.
        if (Lower(p) == Lower(c)) {
            result += with;
        } else {
            result += p;
        }
    }
    picture = result;
}

std::string MonthName(int m) {
    // An out-of-range month or weekday gives an empty name, which MergeName turns into blanks.
    return m >= 1 && m <= 12 ? MonthNames[m - 1] : "";
}
std::string DayName(int w) {
    return w >= 0 && w <= 6 ? DayNames[w] : "";
}

}  // namespace

bool IsLeapYear(int y) {
    // 1900 is not a leap year; 2000 is.
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

int DaysInMonth(int m, int y) {
    switch (m) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return IsLeapYear(y) ? 29 : 28;
    default:
        // Months outside 1 to 12 have 0 days, so ValidDate refuses them.
        return 0;
    }
}

bool ValidDate(int d, int m, int y) {
    y = FullYear(y);
    return d >= 1 && y >= MinYear && y <= MaxYear && m >= 1 && m <= 12 && d <= DaysInMonth(m, y);
}

std::int32_t DayNumber(int d, int m, int y) {
    y = FullYear(y);
    if (!ValidDate(d, m, y))
        return BadDate;
    // January and February 1600 would need year 1599 in the March-based formula, so they are
    // counted directly: 1 January is 0 and 29 February is 59.
    if (y == MinYear && m <= 2)
        return m == 1 ? d - 1 : d + 30;
    // Months are renumbered from March (0) to February (11) so that the leap day ends the counted
    // year; (153*m+2)/5 gives the days before month m, 31 for April.
    if (m > 2) {
        m -= 3;
    } else {
        m += 9;
        y -= 1;
    }
    y -= MinYear;
    // The two year terms count whole years and centuries with their leap days; +59 puts 1 March
    // 1600 at 60, and 1 January 1601 comes out as 306+1+59 = 366.
    return ((y % 100) * 1461) / 4 + ((y / 100) * 146097) / 4 + (153 * m + 2) / 5 + d + 59;
}

int DayOfWeek(std::int32_t dayNumber) {
    // 7 lies past the weekdays, so DayName gives an empty name for a bad date.
    if (dayNumber == BadDate)
        return 7;
    // Day 0, 1 January 1600, gives (0+6)%7 = 6, Saturday.
    return static_cast<int>((dayNumber + 6) % 7);
}

std::int32_t TimeFromHMS(int h, int m, int s) {
    // 25:00:00 wraps to 3600.
    return ((h % 24) * 3600 + m * 60 + s) % SecondsPerDay;
}

std::string DateText(const std::string& picture, int d, int m, int y, const PictureSeparators& separators) {
    y = FullYear(y);
    const int weekday = DayOfWeek(DayNumber(d, m, y));
    std::string text = picture;
    MergeNumber(text, 'm', m);
    MergeNumber(text, 'd', d);
    MergeNumber(text, 'y', y);
    MergeName(text, 'n', MonthName(m));
    MergeName(text, 'w', DayName(weekday));
    ReplacePictureChar(text, '/', separators.DateSeparator);
    return text;
}

std::string TimeText(const std::string& picture, std::int32_t t, const PictureSeparators& separators) {
    int hour = 0, minute = 0, second = 0;
    if (t != BadTime) {
        hour = static_cast<int>(t / 3600);
        minute = static_cast<int>((t % 3600) / 60);
        second = static_cast<int>(t % 60);
    }
    std::string text = picture;
    std::size_t ePosition = std::string::npos;
    const std::size_t tPosition = text.find('t');
    // A lower-case 't' puts the picture on a 12-hour clock: 0:05 shows hour 12 and 15:00 hour 3
    // with 'p'.
    if (tPosition != std::string::npos) {
        text[tPosition] = hour < 12 ? 'a' : 'p';
        ePosition = text.find('e');
        if (hour == 0) {
            hour = 12;
        } else if (hour > 12) {
            hour -= 12;
        }
    }
    // Without a time the h, m and s letters of either case become blanks.
    if (t == BadTime) {
        ReplacePictureChar(text, 'h', " ");
        ReplacePictureChar(text, 'm', " ");
        ReplacePictureChar(text, 's', " ");
    } else {
        MergeNumber(text, 'h', hour);
        MergeNumber(text, 'm', minute);
        MergeNumber(text, 's', second);
    }
    // The "m" of "am"/"pm" goes in only after the minute field is merged, and
    // before the separator (which may be longer than one byte) moves positions.
    if (ePosition != std::string::npos)
        text[ePosition] = 'm';
    ReplacePictureChar(text, ':', separators.TimeSeparator);
    return text;
}

std::string InternationalDatePicture(bool year4,
                                     bool zeroPad,
                                     const CountrySettings& country,
                                     PictureSeparators& separators) {
    if (!country.Available)
        return {};
    std::string picture;
    // Order 1 is day first, 2 year first, anything else month first.
    switch (country.DateOrder) {
    case 1:
        picture = "dd/mm/yyyy";
        break;
    case 2:
        picture = year4 ? "yyyy/mm/dd" : "yy/mm/dd";
        break;
    default:
        picture = "mm/dd/yyyy";
        break;
    }
    // Year-first pictures ignore zeroPad; the others may blank-pad their first field, and cutting
    // to 8 turns "dd/mm/yyyy" into "dd/mm/yy".
    if (country.DateOrder != 2) {
        if (!zeroPad) {
            picture[0] = Upper(picture[0]);
            picture[1] = Upper(picture[1]);
        }
        if (!year4)
            picture.resize(8);
    }
    separators.DateSeparator = country.DateSeparator;
    return picture;
}

std::string InternationalTimePicture(bool seconds,
                                     bool zeroHour,
                                     bool spaceBeforeT,
                                     bool withE,
                                     const CountrySettings& country,
                                     PictureSeparators& separators) {
    if (!country.Available)
        return {};
    std::string picture = "hh:mm:ss";
    // Upper-case hours pad with a blank: nine o'clock shows " 9".
    if (!zeroHour) {
        picture[0] = 'H';
        picture[1] = 'H';
    }
    if (!seconds)
        picture.resize(5);
    separators.TimeSeparator = country.TimeSeparator;
    // 't' and 'e' become "a" or "p" and "m" in TimeText: "hh:mm te" at 15:00 gives "03:00 pm".
    if (country.Clock12) {
        if (spaceBeforeT)
            picture += ' ';
        picture += 't';
        if (withE)
            picture += 'e';
    }
    return picture;
}

void BlankMorningMark(std::string& time) {
    // A morning 'a' becomes a blank of the same width; an afternoon 'p' stays.
    if (!time.empty() && time.back() == 'a')
        time.back() = ' ';
}
