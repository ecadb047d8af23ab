// Whether the print-time cartridge check runs, and over which ink positions, from the status's
// RC and LOGO fields, the country rules and the interval rule. Pure: today's date, the stored
// date and the country's row are parameters. Portable: no Windows headers.
#pragma once

#include <cstdint>
#include <optional>

#include "cartridge/check_interval.h"
#include "cartridge/geo_rules.h"
#include "cartridge/logo_flags.h"

namespace zel {

enum class PrintTimeCheckSource {
    Skip,               // no check: the print job goes on without a decision
    LogoField,          // the flags come from the status's LOGO field (CheckLOGOflagErr)
    CartridgeRequests,  // the flags come from the per-cartridge requests
};

struct PrintTimeCheckPlan {
    PrintTimeCheckSource Source;
    uint32_t InkMask;  // positions to flag (LogoField) or to ask (CartridgeRequests)
    bool UseRcCode;    // the per-cartridge requests take their positions from the RC code
    int32_t WarningDialogType;
    int32_t DialogParameter;
};

// The plan of the print-time check. `geoRule` is the country's row when the country is known.
// With the country rules on, an NT-family system with a known country follows its row (a check
// the printer did not ask for runs when the interval rule says so); other systems always check
// and show the first warning dialog. Without the rules, or without a known country, only the
// printer's RC code starts a check.
PrintTimeCheckPlan PlanPrintTimeCheck(StatusCodeField rcCode, StatusCodeField logo,
                                      bool countryRulesOn, bool ntFamily,
                                      const std::optional<GeoRule>& geoRule,
                                      const CalendarDate& today,
                                      const std::optional<CalendarDate>& lastCheck);

}  // namespace zel
