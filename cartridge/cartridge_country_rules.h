// What the cartridge checks read about the user and the day: whether the driver switches the
// country rules on, the user's country row, today's date (or the test date) and the date of the
// last acknowledged print-time warning.
#pragma once

#include <optional>
#include <string>

#include "cartridge/check_interval.h"
#include "cartridge/geo_rules.h"

namespace zel {

// "MKIWT" = 1 in the data file's "CSIC" section.
bool CountryRulesOn(const std::wstring& dataFile);
bool IsNtFamily();
// The row of the user's country; nothing when the country is unknown.
std::optional<GeoRule> UserCountryRule();
// "DebugSysTimeStr" of the machine's debug key when it holds a date, else today (UTC).
CalendarDate CheckToday();
// "CsicLastCheck" of the printer's key in the current user's registry.
std::optional<CalendarDate> ReadLastCheck(const std::wstring& userKey);
bool WriteLastCheck(const std::wstring& userKey, const CalendarDate& date);

}  // namespace zel
