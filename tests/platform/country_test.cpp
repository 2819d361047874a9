/*
 * Checks how CountryFromFormats reads the date order, the date and time separators and the 12-hour
 * clock out of strftime-style date and time formats, and how CountryFromLocale takes the same
 * settings from the locale named by the environment. Each table row is a date format, a time
 * format and the settings expected from them.
 */
#include "platform/country.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <clocale>

namespace {

TEST(CountryFromFormats, ReadsOrderSeparatorsAndClock) {
    // DateOrder is 0 for month first, 1 for day first and 2 for year first, as the US, German and
    // ISO rows show. Clock12 is true in every row whose time format has %r or %p.
    const struct {
        const char* Name;
        const char* DateFormat;
        const char* TimeFormat;
        int DateOrder;
        const char* DateSeparator;
        const char* TimeSeparator;
        bool Clock12;
    } cases[] = {
        {"US", "%m/%d/%y", "%r", 0, "/", ":", true},
        {"German", "%d.%m.%Y", "%T", 1, ".", ":", false},
        {"ISO", "%Y-%m-%d", "%T", 2, "-", ":", false},
        {"12-hour with dot", "%d/%m/%Y", "%I.%M %p", 1, "/", ".", true},
        {"C locale", "%m/%d/%y", "%H:%M:%S", 0, "/", ":", false},
        {"%D and %R", "%D", "%R", 0, "/", ":", false},
        {"%F", "%F", "%k:%M:%S", 2, "-", ":", false},
        {"flags", "%-d/%-m/%y", "%l:%M:%S %p", 1, "/", ":", true},
        {"alternative digits", "%Oy/%Om/%Od", "%OH:%OM:%OS", 2, "/", ":", false},
        {"era year", "%d/%m/%Ey", "%OI:%OM:%OS %p", 1, "/", ":", true},
        {"month name", "%d %b, %Y", "%H.%M.%S", 1, " ", ".", false},
        {"weekday first", "%A %d %b %Y", "%Z %I:%M:%S %p", 1, " ", ":", true},
        {"century and year", "%OC%Oy %b %Od %A", "%p%I.%M.%S %Z", 2, " ", ".", true},
        {"words around", "%a, %Y.eko %bren %da", "kl. %H.%M %z", 2, ".", ".", false},
        {"hungarian", "%Y. %m. %d.", "%H:%M:%S", 2, ".", ":", false},
        {"japanese", "%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", "%H\xE6\x99\x82%M\xE5\x88\x86", 2, "\xE5\xB9\xB4",
         "\xE6\x99\x82", false},
        {"no separators", "%Y%m%d", "%H%M", 2, "/", ":", false},
        {"hour last", "%d-%m-%Y", "%M:%H", 1, "-", ":", false},
    };
    // Rows without a separator between the fields, such as "no separators", expect "/" for the
    // date and ":" for the time. Padding flags and the E and O modifiers are expected to leave the
    // order unchanged.
    for (const auto& c : cases) {
        const CountrySettings s = CountryFromFormats(c.DateFormat, c.TimeFormat);
        EXPECT_TRUE(s.Available) << c.Name;
        EXPECT_EQ(s.DateOrder, c.DateOrder) << c.Name;
        EXPECT_EQ(s.DateSeparator, c.DateSeparator) << c.Name;
        EXPECT_EQ(s.TimeSeparator, c.TimeSeparator) << c.Name;
        EXPECT_EQ(s.Clock12, c.Clock12) << c.Name;
    }
}

// Both formats empty is the one input here that must come back with Available false.
TEST(CountryFromFormats, NoFormatsMeansNotAvailable) {
    EXPECT_FALSE(CountryFromFormats("", "").Available);
}

// The "C" locale exists everywhere, so this needs no installed locale.
TEST(CountryFromLocale, ReadsTheEnvironmentLocale) {
    // The variable is restored when the object goes, at the end of the test.
    EnvironmentChange all("LC_ALL", "C");
    const CountrySettings s = CountryFromLocale();
    // Sets the process locale back to the standard "C" locale before the checks, so that whatever
    // the call set does not carry over into later tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(s.Available);
    EXPECT_EQ(s.DateOrder, 0);
    EXPECT_EQ(s.DateSeparator, "/");
    EXPECT_EQ(s.TimeSeparator, ":");
    EXPECT_FALSE(s.Clock12);
}

}  // namespace
