/*
 * Chooses the print-time check's plan, meaning its source, its positions and its warning dialog,
 * from the status fields, the country rules, the system family and the interval rule. It has no
 * side effects.
 */
#include "cartridge/print_time_check_rules.h"

namespace zel {
namespace {

PrintTimeCheckPlan Skip() { return {PrintTimeCheckSource::Skip, 0, false, 0, 0}; }

// The printer asked: only the positions its RC code names.
PrintTimeCheckPlan AskedByPrinter(StatusCodeField rcCode, StatusCodeField logo) {
    if (!rcCode.Present) return Skip();
    if (logo.Present) {
        // Here RC 0 means all positions, but a present RC code with bits 0-5 clear, such as 0x40,
        // gives mask 0, so nothing can be flagged.
        const uint32_t mask = rcCode.Bits == 0 ? kAllInkPositions : rcCode.Bits & kAllInkPositions;
        return {PrintTimeCheckSource::LogoField, mask, false, 0, 0};
    }
    // UseRcCode is true here, so the per-cartridge requests take their positions from the RC code.
    return {PrintTimeCheckSource::CartridgeRequests, InkMaskOfRcCode(rcCode), true, 0, 0};
}

// Every position, from the LOGO field when there is one.
PrintTimeCheckPlan AllPositions(StatusCodeField logo, int32_t dialogType, int32_t parameter) {
    const PrintTimeCheckSource source =
        logo.Present ? PrintTimeCheckSource::LogoField : PrintTimeCheckSource::CartridgeRequests;
    return {source, kAllInkPositions, false, dialogType, parameter};
}

}  // namespace

PrintTimeCheckPlan PlanPrintTimeCheck(StatusCodeField rcCode, StatusCodeField logo,
                                      bool countryRulesOn, bool ntFamily,
                                      const std::optional<GeoRule>& geoRule,
                                      const CalendarDate& today,
                                      const std::optional<CalendarDate>& lastCheck) {
    if (!countryRulesOn) return AskedByPrinter(rcCode, logo);
    // Systems outside the NT family always check every position, with dialog type 0 and parameter
    // 0.
    if (!ntFamily) return AllPositions(logo, 0, 0);
    if (!geoRule) return AskedByPrinter(rcCode, logo);
    // The printer counts as asking when the RC code is present and is either 0 or names some
    // position; 0x40 does not count.
    const bool printerAsked =
        rcCode.Present && (rcCode.Bits == 0 || (rcCode.Bits & kAllInkPositions) != 0);
    // A check the printer did not ask for runs only when the interval rule says it is due.
    if (!printerAsked && !IsIntervalCheckDue(geoRule->IntervalType, today, lastCheck)) {
        return Skip();
    }
    return AllPositions(logo, geoRule->WarningDialogType, geoRule->DialogParameter);
}

}  // namespace zel
