#pragma once
#include <string>

// What the date and time pictures need of the country: the order of the date
// (0 month-day-year, 1 day-month-year, 2 year-month-day), the separators and
// the clock. Tests build these directly.
struct CountrySettings {
    int DateOrder = 0;
    std::string DateSeparator = "/";
    std::string TimeSeparator = ":";
    bool Clock12 = false;
    bool Available = true;  // false: the settings could not be read
};

// From strftime formats such as nl_langinfo's D_FMT and T_FMT. Pure.
CountrySettings CountryFromFormats(const std::string& dateFormat, const std::string& timeFormat);

// setlocale(LC_ALL, "") and then the locale's D_FMT and T_FMT.
CountrySettings CountryFromLocale();
