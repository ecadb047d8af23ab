/*
 * Reads the inputs the cartridge checks depend on: the driver data file's CSIC switch, the user's
 * country row through GetNation and FindGeoRule, the date to check against, and the last check
 * date kept under the printer's key for the current user. The date functions share the text form
 * of ParseCalendarDate and FormatCalendarDate, so a date written by WriteLastCheck reads back
 * through ReadLastCheck.
 */
#include "cartridge/cartridge_country_rules.h"

#include <windows.h>

#include "foundation/driver_data_file.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/text_convert.h"

namespace zel {
namespace {

constexpr wchar_t kCsicSection[] = L"CSIC";
constexpr wchar_t kCountryRulesKey[] = L"MKIWT";
constexpr wchar_t kLastCheckValue[] = L"CsicLastCheck";

}  // namespace

bool CountryRulesOn(const std::wstring& dataFile) {
    // An empty path counts as switched off and never reaches GetPrivateProfileIntW; a missing key
    // or file reads as the default 0, also off.
    if (dataFile.empty()) return false;
    return GetPrivateProfileIntW(kCsicSection, kCountryRulesKey, 0, dataFile.c_str()) == 1;
}

bool IsNtFamily() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The high bit of GetVersion's result is clear on the NT family; the deprecation warning is
    // silenced only around this one call.
    return (GetVersion() & 0x80000000u) == 0;
#pragma GCC diagnostic pop
}

std::optional<GeoRule> UserCountryRule() {
    const int nation = GetNation();
    // A negative nation means the country is unknown, so no row is looked up.
    if (nation < 0) return std::nullopt;
    return FindGeoRule(nation);
}

CalendarDate CheckToday() {
    RegistryKey debug(HKEY_LOCAL_MACHINE, layout::kMachineDebugKey, false);
    if (debug.IsOpen()) {
        const std::wstring text = debug.QueryString(layout::kDebugSysTimeStr, L"");
        // A readable debug date overrides the clock; an empty or unparsable one falls through to
        // the system date, which is UTC.
        if (std::optional<CalendarDate> date = ParseCalendarDate(ToUtf8(text))) return *date;
    }
    SYSTEMTIME now{};
    GetSystemTime(&now);
    return {now.wYear, now.wMonth, now.wDay};
}

// Nothing is returned when the key path is empty, the key cannot be opened, or the stored text
// does not parse.
std::optional<CalendarDate> ReadLastCheck(const std::wstring& userKey) {
    if (userKey.empty()) return std::nullopt;
    RegistryKey key(HKEY_CURRENT_USER, userKey, false);
    if (!key.IsOpen()) return std::nullopt;
    return ParseCalendarDate(ToUtf8(key.QueryString(kLastCheckValue, L"")));
}

bool WriteLastCheck(const std::wstring& userKey, const CalendarDate& date) {
    if (userKey.empty()) return false;
    RegistryKey key(HKEY_CURRENT_USER, userKey, false, KEY_SET_VALUE);
    if (!key.IsOpen()) return false;
    const std::string text = FormatCalendarDate(date);
    return key.SetString(kLastCheckValue, std::wstring(text.begin(), text.end()));
}

}  // namespace zel
