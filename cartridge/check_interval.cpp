/*
 * Decides whether a periodic check is due from today's date and the date of the last check. It
 * also turns dates into and out of the text form year,month,day in which the last check is stored.
 * The weekly check counts days on a 365-day calendar, the daily check only compares the fields,
 * and an unknown interval type is never due.
 */
#include "cartridge/check_interval.h"

#include <cstdio>

namespace zel {
namespace {

constexpr int kMaxDigits = 9;

// Day of a 365-day year before the month starts; months outside 1-12 count as January.
int32_t DaysBeforeMonth(int32_t month) {
    static const int32_t kDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return month >= 1 && month <= 12 ? kDays[month - 1] : 0;
}

int64_t DayOfYear(const CalendarDate& date) {
    return static_cast<int64_t>(DaysBeforeMonth(date.Month)) + date.Day;
}

bool WeeklyCheckDue(const CalendarDate& today, const CalendarDate& last) {
    // 64-bit arithmetic: stored numbers come from the registry and may be anything.
    if (static_cast<int64_t>(today.Day) - last.Day >= 7) return true;
    // Across a month end in one year: last check month 2 day 28 and today month 3 day 2 give days
    // 59 and 61, a difference of 2, so the check is not yet due.
    const int64_t dayDifference = DayOfYear(today) - DayOfYear(last);
    if (today.Year == last.Year) {
        if (today.Month == last.Month) return false;
        return dayDifference > 6;
    }
    // Across a year end: last check month 12 day 29 (day 363) and today month 1 day 3 of the next
    // year give 365 - 360 = 5, not due.
    const int64_t span = (static_cast<int64_t>(today.Year) - last.Year) * 365 + dayDifference;
    // Read as unsigned: a stored date after today is due.
    return static_cast<uint64_t>(span) >= 7;
}

bool DailyCheckDue(const CalendarDate& today, const CalendarDate& last) {
    // Not due only when year, month and day of the last check are each at least today's. In the
    // same year and month, a last day of 10 with today 9 is not due; the other way round it is.
    return !(last.Year >= today.Year && last.Month >= today.Month && last.Day >= today.Day);
}

}  // namespace

std::optional<CalendarDate> ParseCalendarDate(std::string_view text) {
    int32_t numbers[3] = {0, 0, 0};
    size_t at = 0;
    for (int index = 0; index < 3; ++index) {
        while (at < text.size() && text[at] == ' ') ++at;
        int digits = 0;
        int32_t value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // At most nine digits keep the value below 10^9, inside int32_t.
            if (++digits > kMaxDigits) return std::nullopt;
            value = value * 10 + (text[at] - '0');
            ++at;
        }
        if (digits == 0) return std::nullopt;
        numbers[index] = value;
        while (at < text.size() && text[at] == ' ') ++at;
        if (index < 2) {
            if (at >= text.size() || text[at] != ',') return std::nullopt;
            ++at;
        }
    }
    // Spaces may surround each number, but nothing may follow the third: "12, 3 ,5" gives 12, 3
    // and 5, while "1,2" or "1,2,3x" fails.
    if (at != text.size()) return std::nullopt;
    return CalendarDate{numbers[0], numbers[1], numbers[2]};
}

std::string FormatCalendarDate(const CalendarDate& date) {
    char text[48];
    // Each field is zero-padded to four digits, so month 3 becomes 0003, a form ParseCalendarDate
    // reads back.
    std::snprintf(text, sizeof(text), "%04d,%04d,%04d", static_cast<int>(date.Year),
                  static_cast<int>(date.Month), static_cast<int>(date.Day));
    return text;
}

bool IsIntervalCheckDue(int32_t intervalType, const CalendarDate& today,
                        const std::optional<CalendarDate>& lastCheck) {
    switch (intervalType) {
        // With no stored last check, a weekly or daily check is due at once.
        case kCheckIntervalWeekly: return !lastCheck || WeeklyCheckDue(today, *lastCheck);
        case kCheckIntervalDaily: return !lastCheck || DailyCheckDue(today, *lastCheck);
        case kCheckIntervalAlways: return true;
        default: return false;
    }
}

}  // namespace zel
