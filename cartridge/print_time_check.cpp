/*
 * Runs the print-time cartridge check behind a wait dialog. DoModal opens template 107, whose
 * procedure posts itself a start message and ends the dialog with Check's answer. Check reads the
 * printer status and plans the check with PlanPrintTimeCheck, using the RC and LOGO fields, the
 * country rules, the system family and the last check date. It gathers six flags, either from the
 * LOGO field or from per-cartridge requests, and DispErrorAndSendEXCmd shows the country's warning
 * only when a flag is set. When the job goes on with a flag set, today's date is stored under the
 * printer's user key for the interval rule.
 */
#include "cartridge/print_time_check.h"

#include "cartridge/cartridge_country_rules.h"
#include "cartridge/cartridge_ink_requests.h"
#include "cartridge/cartridge_status_check.h"
#include "cartridge/genuine_cartridge_check.h"
#include "cartridge/print_time_check_rules.h"
#include "cartridge/status_code_fields.h"
#include "foundation/printer_lists.h"
#include "foundation/trace.h"
#include "window/dialog_base.h"

namespace zel {
namespace {

constexpr WORD kWaitTemplate = 107;
constexpr UINT WM_START_CHECK = WM_APP + 108;

// The printer's key in the current user's registry (local list first, then the network one).
std::wstring PrinterUserKey(const std::wstring& printerName) {
    std::wstring key;
    // The local list (false) is searched first, then the network list (true); a printer found in
    // neither gets an empty key.
    if (FindPrinterKey(printerName, false, &key) == kKeyFound) return key;
    if (FindPrinterKey(printerName, true, &key) == kKeyFound) return key;
    return std::wstring();
}

}  // namespace

CCsicWaitDialog::CCsicWaitDialog(HWND owner, HINSTANCE resources)
    : m_owner(owner), m_resources(resources != nullptr ? resources : ProcessResourceInstance()) {}

int CCsicWaitDialog::DoModal(const std::wstring& printerName, const std::wstring& dataFile,
                             ProgressMeterInterface* meter) {
    TraceScope scope(L"CCsicWaitDialog::DoModal");
    if (meter == nullptr || printerName.empty()) return kPrintTimeNoDecision;
    m_printerName = printerName;
    m_dataFile = dataFile;
    m_meter = meter;
    // The this pointer travels as the init parameter and is kept in DWLP_USER for later messages.
    const INT_PTR ended = DialogBoxParamW(m_resources, MAKEINTRESOURCEW(kWaitTemplate), m_owner,
                                          &DialogProc, reinterpret_cast<LPARAM>(this));
    TraceWrite(scope, L"result = %d\n", static_cast<int>(ended));
    // Only 1 and 2 pass through. Any other end value, such as 16 from WM_CLOSE or -1 when
    // DialogBoxParamW fails, becomes 16.
    if (ended == kPrintTimeGoOn || ended == kPrintTimeStop) return static_cast<int>(ended);
    return kPrintTimeNoDecision;
}

INT_PTR CALLBACK CCsicWaitDialog::DialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            reinterpret_cast<CCsicWaitDialog*>(lParam)->m_dialog = dialog;
            // The check starts once the dialog is on screen.
            PostMessageW(dialog, WM_START_CHECK, 0, 0);
            return TRUE;
        case WM_START_CHECK: {
            auto* self = reinterpret_cast<CCsicWaitDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
            EndDialog(dialog, self->Check());
            return TRUE;
        }
        case WM_CLOSE: EndDialog(dialog, kPrintTimeNoDecision); return TRUE;
        default: return FALSE;
    }
}

int CCsicWaitDialog::Check() {
    TraceScope scope(L"CCsicWaitDialog::OnInitDialog");
    DWORD reason = 0;
    // Without a reported wait the check does nothing and gives no decision.
    if (m_meter == nullptr || !m_meter->GetWaitReason(&reason)) {
        TraceWrite(scope, L"no wait reason\n");
        return kPrintTimeNoDecision;
    }
    const CalendarDate today = CheckToday();
    const bool countryRules = CountryRulesOn(m_dataFile);
    // The status starts zeroed, and any nonzero result from CheckPrnStatus ends the check without
    // a decision.
    StatusRecord status{};
    if (CsicStatusCheck(m_printerName, L"").CheckPrnStatus(&status) != 0)
        return kPrintTimeNoDecision;
    const std::wstring userKey = PrinterUserKey(m_printerName);
    // The country's row is looked up only when the rules are on; with them off the planner follows
    // the RC code alone.
    const std::optional<GeoRule> rule = countryRules ? UserCountryRule() : std::nullopt;
    const PrintTimeCheckPlan plan =
        PlanPrintTimeCheck(RcCodeOf(status), LogoResultOf(status), countryRules, IsNtFamily(), rule,
                           today, ReadLastCheck(userKey));
    // Flags stay 0 except at the positions the chosen source fills.
    int32_t flags[kCartridgeSlots] = {};
    switch (plan.Source) {
        case PrintTimeCheckSource::Skip: return kPrintTimeNoDecision;
        case PrintTimeCheckSource::LogoField:
            CheckLOGOflagErr(LogoResultOf(status).Bits, plan.InkMask, flags);
            break;
        case PrintTimeCheckSource::CartridgeRequests: {
            CartridgeRequestResult requests;
            if (CsicIIStatusCheck(m_printerName, L"")
                    .CheckComInkStatus(plan.UseRcCode, false, &requests) != 0)
                return kPrintTimeNoDecision;
            for (int i = 0; i < kCartridgeSlots; ++i) flags[i] = requests.flags[i];
            break;
        }
    }
    const int answer = DispErrorAndSendEXCmd(m_dialog != nullptr ? m_dialog : m_owner, flags,
                                             plan.WarningDialogType, plan.DialogParameter);
    // The date is stored only when the user went on past a shown warning, so the interval counts
    // from that warning.
    if (answer == kPrintTimeGoOn) {
        bool anyFlag = false;
        for (int32_t flag : flags) anyFlag = anyFlag || flag != 0;
        if (anyFlag) WriteLastCheck(userKey, today);
    }
    return answer;
}

int CCsicWaitDialog::DispErrorAndSendEXCmd(HWND owner, const int32_t (&flags)[6], int dialogType,
                                           int dialogParameter) {
    TraceScope scope(L"CCsicWaitDialog::DispErrorAndSendEXCmd");
    CartridgeWarningRequest request;
    bool anyFlag = false;
    for (int i = 0; i < kCartridgeSlots; ++i) {
        request.logoErrorFlags[static_cast<size_t>(i)] = flags[i];
        anyFlag = anyFlag || flags[i] != 0;
    }
    // With no flag set, no warning is shown and the job goes on.
    if (!anyFlag) return kPrintTimeGoOn;
    request.resources = m_resources;
    request.printerName = m_printerName;
    request.meter = m_meter;
    request.dialogParameter = dialogParameter;
    const int answer = ShowCheckWarning(owner, dialogType, request);
    TraceWrite(scope, L"warning type %d = %d\n", dialogType, answer);
    // Only the three warning answers pass through; anything else becomes 16.
    if (answer == kWarningGoOn || answer == kWarningStop || answer == kWarningWaitEnded)
        return answer;
    return kPrintTimeNoDecision;
}

int RunPrintTimeCartridgeCheck(const JobWaitRequest& request) {
    // A temporary dialog is used, with null resources, so the process's resources apply.
    return CCsicWaitDialog(request.owner, nullptr)
        .DoModal(request.printerName, request.dataFile, request.meter);
}

}  // namespace zel
