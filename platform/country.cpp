/*
 * Derives CountrySettings from the locale's strftime date and time formats. Tokenize splits a
 * format into conversions and literal characters, and writes out %D, %F, %T, %R and %r one level
 * deep. ReadDateFormat takes the order in which day, month and year first appear, and the first
 * literal after the first field. ReadTimeFormat looks for a 12-hour conversion and for the literal
 * after the first hour field. CountryFromFormats runs both readers over one settings object that
 * starts at its defaults, and CountryFromLocale feeds it nl_langinfo's D_FMT and T_FMT after
 * setlocale.
 */
#include "platform/country.h"

#include <langinfo.h>
#include <clocale>
#include <string_view>
#include <vector>

namespace {

// One piece of a strftime format: a conversion (its letter, modifiers dropped)
// or one literal character (a whole UTF-8 sequence where the bytes form one).
struct FormatToken {
    // 0 marks a literal token; otherwise this is the conversion letter and Literal stays empty.
    char Conversion = 0;
    std::string Literal;
};

// The length comes from the lead byte and is then checked against the following bytes. A lead byte
// outside C2..F4, a sequence cut off by the end, or a following byte that is not 10xxxxxx gives 1,
// so a malformed byte becomes a literal of its own. Example: "é" as C3 A9 gives 2.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (pos + length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

// The composite conversions written out, as glibc defines them.
const char* Expansion(char conversion) {
    switch (conversion) {
    case 'D':
        return "%m/%d/%y";
    case 'F':
        return "%Y-%m-%d";
    case 'T':
        return "%H:%M:%S";
    case 'R':
        return "%H:%M";
    case 'r':
        return "%I:%M:%S %p";
    default:
        return nullptr;
    }
}

// depth stops expansion after one level, so at depth 1 a composite letter would be pushed as
// itself. A lone '%' at the very end is taken as a literal by the first test. A '%' followed only
// by flags or digits ends the loop and is dropped.
void Tokenize(const std::string& format, std::vector<FormatToken>& out, int depth = 0) {
    std::size_t pos = 0;
    while (pos < format.size()) {
        if (format[pos] != '%' || pos + 1 >= format.size()) {
            const std::size_t length = Utf8SequenceLength(format, pos);
            out.push_back({0, format.substr(pos, length)});
            pos += length;
            continue;
        }
        ++pos;
        // Flags, a width and the E or O modifier do not change which field it is.
        while (pos < format.size() && std::string_view("_-0^#").find(format[pos]) != std::string_view::npos)
            ++pos;
        while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9')
            ++pos;
        if (pos < format.size() && (format[pos] == 'E' || format[pos] == 'O'))
            ++pos;
        if (pos >= format.size())
            break;
        const char conversion = format[pos++];
        if (conversion == '%') {
            out.push_back({0, "%"});
        } else if (const char* expanded = Expansion(conversion); expanded != nullptr && depth == 0) {
            Tokenize(expanded, out, depth + 1);
        } else {
            out.push_back({conversion, {}});
        }
    }
}

enum class DateField { None, Day, Month, Year };

DateField DateFieldOf(char conversion) {
    switch (conversion) {
    case 'd':
    case 'e':
        return DateField::Day;
    case 'm':
    case 'b':
    case 'B':
    case 'h':
        return DateField::Month;
    case 'y':
    case 'Y':
    case 'C':
    case 'g':
    case 'G':
        return DateField::Year;
    default:
        return DateField::None;
    }
}

void ReadDateFormat(const std::string& format, CountrySettings& settings) {
    std::vector<FormatToken> tokens;
    Tokenize(format, tokens);
    std::vector<DateField> order;
    std::string separator;
    for (const FormatToken& token : tokens) {
        if (token.Conversion == 0) {
            // The first character after the first field, before a second one.
            if (order.size() == 1 && separator.empty())
                separator = token.Literal;
            continue;
        }
        const DateField field = DateFieldOf(token.Conversion);
        if (field == DateField::None)
            continue;
        // Only the first occurrence of each field counts, so in "%d %B %Y (%m)" the later %m does
        // not move the month.
        bool seen = false;
        for (DateField known : order)
            seen = seen || known == field;
        if (!seen)
            order.push_back(field);
    }
    // A format that begins with a year is year-month-day whatever follows. Otherwise a day before
    // a month gives 1, and a month first, or neither field, leaves 0. Example: "%d.%m.%Y" gives 1
    // with separator ".", and "%Y-%m-%d" gives 2.
    if (!order.empty() && order.front() == DateField::Year)
        settings.DateOrder = 2;
    else {
        settings.DateOrder = 0;
        for (DateField field : order) {
            if (field == DateField::Day) {
                settings.DateOrder = 1;
                break;
            }
            if (field == DateField::Month)
                break;
        }
    }
    // The separator is taken only when at least two distinct fields were found; otherwise the "/"
    // default stays.
    if (order.size() >= 2 && !separator.empty())
        settings.DateSeparator = separator;
}

bool IsHourField(char conversion) {
    return conversion == 'H' || conversion == 'k' || conversion == 'I' || conversion == 'l';
}

void ReadTimeFormat(const std::string& format, CountrySettings& settings) {
    std::vector<FormatToken> tokens;
    Tokenize(format, tokens);
    // Clock12 turns true for a 12-hour conversion anywhere in the format. TimeSeparator comes only
    // from the literal right after the first hour field. Example: "%H.%M" gives "." and a 24-hour
    // clock, while "%r" gives ":" and Clock12 true.
    settings.Clock12 = false;
    bool hourSeen = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const char conversion = tokens[i].Conversion;
        if (conversion == 'I' || conversion == 'l')
            settings.Clock12 = true;
        if (!hourSeen && IsHourField(conversion)) {
            hourSeen = true;
            if (i + 1 < tokens.size() && tokens[i + 1].Conversion == 0)
                settings.TimeSeparator = tokens[i + 1].Literal;
        }
    }
}

}  // namespace

CountrySettings CountryFromFormats(const std::string& dateFormat, const std::string& timeFormat) {
    CountrySettings settings;
    // Both formats empty means nothing could be read, so Available is false and all other fields
    // keep their defaults. A single empty format still runs its reader, which leaves its fields at
    // the defaults.
    if (dateFormat.empty() && timeFormat.empty()) {
        settings.Available = false;
        return settings;
    }
    ReadDateFormat(dateFormat, settings);
    ReadTimeFormat(timeFormat, settings);
    return settings;
}

CountrySettings CountryFromLocale() {
    // Without a usable locale in the environment the "C" locale stays in force,
    // which still answers.
    std::setlocale(LC_ALL, "");
    // Each string is copied at once, because the pointer nl_langinfo returns may be overwritten by
    // a later call.
    const std::string dateFormat = ::nl_langinfo(D_FMT);
    const std::string timeFormat = ::nl_langinfo(T_FMT);
    return CountryFromFormats(dateFormat, timeFormat);
}
