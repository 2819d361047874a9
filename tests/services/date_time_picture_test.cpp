/*
 * Tests the calendar arithmetic and the expansion of date and time pictures into text. Day numbers
 * count from 1 January 1600, and weekdays, leap years and date validity are derived from them.
 * Pictures are either written out in the tests or built by InternationalDatePicture and
 * InternationalTimePicture from a CountrySettings record. Those builders also fill a
 * PictureSeparators, which DateText and TimeText then receive, so the picture and its separators
 * must come from the same call. An invalid date blanks its weekday field, and BadTime blanks the
 * hour and minute fields.
 */
#include "services/date_time_picture.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTimePicture, CalendarArithmetic) {
    // Day 0 is 1 January 1600. Because 1600 is a leap year, 29 February is day 59 and 1 January
    // 1601 is day 366.
    EXPECT_EQ(DayNumber(1, 1, 1600), 0);
    EXPECT_EQ(DayNumber(31, 1, 1600), 30);
    EXPECT_EQ(DayNumber(29, 2, 1600), 59);
    EXPECT_EQ(DayNumber(1, 3, 1600), 60);
    EXPECT_EQ(DayNumber(1, 1, 1601), 366);
    // 1600 to 1699 hold 100 years with 25 leap days, so 1700 starts at 36500 + 25 = 36525.
    EXPECT_EQ(DayNumber(1, 1, 1700), 36524 + 1);
    EXPECT_EQ(DayNumber(31, 4, 1991), BadDate);
    // Consecutive days stay consecutive across month, year and century ends.
    EXPECT_EQ(DayNumber(1, 3, 2000) - DayNumber(28, 2, 2000), 2);
    EXPECT_EQ(DayNumber(1, 1, 2001) - DayNumber(31, 12, 2000), 1);
    // 1900 has no 29 February, so these two days are neighbours.
    EXPECT_EQ(DayNumber(1, 3, 1900) - DayNumber(28, 2, 1900), 1);
    EXPECT_EQ(DayNumber(5, 3, 91), DayNumber(5, 3, 1991));

    // Weekdays run from Sunday as 0, so Saturday is 6 and Tuesday is 2. BadDate gives 7, one past
    // the last weekday.
    EXPECT_EQ(DayOfWeek(0), 6);                      // a Saturday
    EXPECT_EQ(DayOfWeek(DayNumber(1, 1, 2000)), 6);  // also a Saturday
    EXPECT_EQ(DayOfWeek(DayNumber(5, 3, 1991)), 2);  // a Tuesday
    EXPECT_EQ(DayOfWeek(BadDate), 7);

    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(1996));
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(4, 2000), 30);
    EXPECT_EQ(DaysInMonth(13, 2000), 0);

    // The result is seconds since midnight, and 24:00:00 wraps to 0.
    EXPECT_EQ(TimeFromHMS(24, 0, 0), 0);
    EXPECT_EQ(TimeFromHMS(23, 59, 59), 86399);
    EXPECT_EQ(TimeFromHMS(9, 5, 0), 9 * 3600 + 5 * 60);
}

struct DateCase {
    int D, M, Y;
    bool Valid;
};

TEST(DateTimePicture, ValidDateTable) {
    // Years from 1600 through 3999 are accepted. The two-digit year 96 is leap, but 29 February of
    // year 0 is rejected.
    const DateCase cases[] = {
        {29, 2, 1900, false}, {29, 2, 2000, true},  {31, 4, 2000, false}, {30, 4, 2000, true}, {1, 1, 1599, false},
        {1, 1, 1600, true},   {31, 12, 3999, true}, {1, 1, 4000, false},  {0, 1, 2000, false}, {1, 0, 2000, false},
        {1, 13, 2000, false}, {29, 2, 96, true},    {29, 2, 0, false},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(ValidDate(c.D, c.M, c.Y), c.Valid) << c.D << "." << c.M << "." << c.Y;
    }
}

// A run of d, m or y is one field. Only slashes take the date separator; hyphens stay as written.
TEST(DateTimePicture, DateTextMergesFieldsAndReplacesOnlySlashes) {
    PictureSeparators dots;
    dots.DateSeparator = ".";
    const PictureSeparators plain;
    EXPECT_EQ(DateText("mm-dd-yy", 5, 3, 1991, dots), "03-05-91");
    EXPECT_EQ(DateText("dd/mm/yyyy", 5, 3, 1991, dots), "05.03.1991");
    EXPECT_EQ(DateText("dd/mm/yyyy", 5, 3, 91, plain), "05/03/1991");
    // Upper-case MM and DD pad with a blank instead of a zero.
    EXPECT_EQ(DateText("MM/DD/yy", 5, 3, 1991, plain), " 3/ 5/91");
    // A one-letter field keeps only the last digit: 25 gives 5, 12 gives 2 and 1991 gives 1.
    EXPECT_EQ(DateText("d.m.y", 25, 12, 1991, plain), "5.2.1");
    EXPECT_EQ(DateText("nnn dd, yyyy", 5, 3, 1991, plain), "Mar 05, 1991");
    EXPECT_EQ(DateText("NNN", 5, 3, 1991, plain), "MAR");
    // A name field longer than the name is padded with blanks: nine letters fill twelve columns.
    EXPECT_EQ(DateText("nnnnnnnnnnnn", 5, 9, 1991, plain), "September   ");
    // The first lower-case run is the field; an upper-case letter before it stays.
    EXPECT_EQ(DateText("Nnnnnnnnnnnn", 5, 9, 1991, plain), "NSeptember  ");
    // A run that starts with a lower-case n and goes on in capitals fills all four columns in
    // capitals.
    EXPECT_EQ(DateText("nNNN", 5, 9, 1991, plain), "SEPT");
    EXPECT_EQ(DateText("www, dd", 5, 3, 1991, plain), "Tue, 05");
    EXPECT_EQ(DateText("WWWWWWWWW!", 1, 1, 2000, plain), "SATURDAY !");
    // An invalid date has no weekday: the field shows blanks.
    EXPECT_EQ(DateText("[www]", 31, 4, 1991, plain), "[   ]");
}

// A t marks morning or afternoon, and te writes the full am or pm. With a mark, hours run 12, 1 …
// 11, so both midnight and noon show as 12.
TEST(DateTimePicture, TimeTextTwelveHourAndBlankTime) {
    PictureSeparators separators;
    EXPECT_EQ(TimeText("hh:mm", TimeFromHMS(9, 5, 0), separators), "09:05");
    EXPECT_EQ(TimeText("hh:mmte", TimeFromHMS(15, 30, 0), separators), "03:30pm");
    EXPECT_EQ(TimeText("HH:mm t", TimeFromHMS(0, 10, 0), separators), "12:10 a");
    EXPECT_EQ(TimeText("hh:mm", TimeFromHMS(24, 0, 0), separators), "00:00");
    EXPECT_EQ(TimeText("hh:mmte", TimeFromHMS(12, 0, 0), separators), "12:00pm");
    EXPECT_EQ(TimeText("hh:mmte", TimeFromHMS(0, 0, 0), separators), "12:00am");
    EXPECT_EQ(TimeText("hh:mmte", TimeFromHMS(11, 59, 0), separators), "11:59am");
    EXPECT_EQ(TimeText("HH:mm:ss", TimeFromHMS(7, 8, 9), separators), " 7:08:09");
    EXPECT_EQ(TimeText("hh:mm", BadTime, separators), "  :  ");
    separators.TimeSeparator = ".";
    EXPECT_EQ(TimeText("hh:mm:ss", TimeFromHMS(23, 4, 5), separators), "23.04.05");
    // A separator of more than one byte does not move the "m" of "pm".
    separators.TimeSeparator = "h";
    EXPECT_EQ(TimeText("hh:mmte", TimeFromHMS(13, 4, 0), separators), "01h04pm");
}

struct CountryCase {
    const char* Label;
    CountrySettings Country;
    const char* DatePicture;
    const char* TimePicture;
    const char* Date;  // 5 March 1991
    const char* Time;  // 15:30
};

// The order code picks the field order: 0 gives month first, 1 gives day first, 2 gives year
// first, and 7 falls back to month first. The fourth setting gives the twelve-hour picture.
TEST(DateTimePicture, CountryPicturesAndTheTextsMadeWithThem) {
    const CountryCase cases[] = {
        {"US", {0, "/", ":", true, true}, "mm/dd/yy", "hh:mmte", "03/05/91", "03:30pm"},
        {"German", {1, ".", ":", false, true}, "dd/mm/yy", "hh:mm", "05.03.91", "15:30"},
        {"ISO", {2, "-", ":", false, true}, "yy/mm/dd", "hh:mm", "91-03-05", "15:30"},
        {"unknown order", {7, "/", ".", false, true}, "mm/dd/yy", "hh:mm", "03/05/91", "15.30"},
    };
    for (const CountryCase& c : cases) {
        PictureSeparators separators;
        const std::string date = InternationalDatePicture(false, true, c.Country, separators);
        const std::string time = InternationalTimePicture(false, true, false, true, c.Country, separators);
        EXPECT_EQ(date, c.DatePicture) << c.Label;
        EXPECT_EQ(time, c.TimePicture) << c.Label;
        EXPECT_EQ(DateText(date, 5, 3, 1991, separators), c.Date) << c.Label;
        EXPECT_EQ(TimeText(time, TimeFromHMS(15, 30, 0), separators), c.Time) << c.Label;
    }
}

TEST(DateTimePicture, PictureOptions) {
    const CountrySettings us{0, "/", ":", true, true};
    const CountrySettings german{1, ".", ":", false, true};
    const CountrySettings iso{2, "-", ":", false, true};
    PictureSeparators s;
    // The first flag widens the year to yyyy. Clearing the second flag turns the first field
    // upper-case, so it pads with a blank.
    EXPECT_EQ(InternationalDatePicture(true, true, us, s), "mm/dd/yyyy");
    EXPECT_EQ(InternationalDatePicture(false, false, us, s), "MM/dd/yy");
    EXPECT_EQ(InternationalDatePicture(true, false, german, s), "DD/mm/yyyy");
    EXPECT_EQ(InternationalDatePicture(true, false, iso, s), "yyyy/mm/dd");
    EXPECT_EQ(InternationalTimePicture(true, false, true, false, us, s), "HH:mm:ss t");
    EXPECT_EQ(InternationalTimePicture(true, true, false, true, german, s), "hh:mm:ss");

    // When the settings are not available, both builders return an empty picture and leave the
    // separators untouched.
    CountrySettings missing;
    missing.Available = false;
    PictureSeparators untouched;
    untouched.DateSeparator = "#";
    EXPECT_EQ(InternationalDatePicture(false, true, missing, untouched), "");
    EXPECT_EQ(InternationalTimePicture(false, true, false, true, missing, untouched), "");
    EXPECT_EQ(untouched.DateSeparator, "#");
    EXPECT_EQ(DateText("", 5, 3, 1991, untouched), "");
}

}  // namespace
