// When the print-time cartridge check is due although the printer did not ask for one, and the
// date texts it keeps ("year,month,day"). Pure: today's date is a parameter, never the clock.
// Portable: no Windows headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cartridge/geo_rules.h"

namespace zel {

struct CalendarDate {
    int32_t Year;
    int32_t Month;
    int32_t Day;
};

// Three decimal numbers separated by commas ("2008,5,3", "2008,0005,0003", spaces around the
// numbers allowed); nothing for any other text or a number of more than nine digits.
std::optional<CalendarDate> ParseCalendarDate(std::string_view text);

// The stored form "%04d,%04d,%04d".
std::string FormatCalendarDate(const CalendarDate& date);

// Whether the interval type asks for a check today, given the date of the last acknowledged
// check (none when nothing valid is stored).
bool IsIntervalCheckDue(int32_t intervalType, const CalendarDate& today,
                        const std::optional<CalendarDate>& lastCheck);

}  // namespace zel
