/*
 * Runs the genuine-cartridge check for one printer and, when an entry has a logo error and the run
 * is interactive, shows the warning and records the user's answer. When interactive, DoModal opens
 * the wait dialog, whose WM_INITDIALOG starts a worker thread that runs RunCheck. A 100 ms timer
 * polls the thread handle and posts WM_CHECK_DONE once it is signalled; that handler runs
 * DispError with the dialog as owner and ends the dialog. If the dialog or the thread cannot be
 * created, DoModal runs RunCheck on the caller's thread. m_error, m_flags, m_entries and m_result
 * are shared between the worker and the dialog, and are read only after the worker has ended.
 */
#include "cartridge/tarsel_wait_dialog.h"

#include <process.h>

#include "cartridge/cartridge_country_rules.h"
#include "cartridge/cartridge_ink_requests.h"
#include "cartridge/cartridge_status_check.h"
#include "cartridge/logo_flags.h"
#include "cartridge/status_code_fields.h"
#include "foundation/trace.h"

namespace zel {
namespace {

constexpr WORD kWaitTemplate = 107;
// A private message, posted once from the timer handler after the worker has ended.
constexpr UINT WM_CHECK_DONE = WM_APP + 107;
// Errors from RunCheck: the status query failed, or the second request query failed.
constexpr int kCheckFailed = -63;
constexpr int kRequestsFailed = -65;

}  // namespace

CTarselWaitDlg::CTarselWaitDlg(const std::wstring& printerName,
                               const CartridgeCheckPrinter& printer, HINSTANCE resources,
                               HINSTANCE bitmaps)
    : m_printerName(printerName), m_printer(printer), m_resources(resources), m_bitmaps(bitmaps) {}

int CTarselWaitDlg::DoModal(bool interactive) {
    TraceScope scope(L"CTarselWaitDlg::DoModal");
    // Reset on every call, so a failed or non-interactive check reports no logo error and "go on".
    m_result = {0, kCartridgeAnswerGoOn};
    m_error = 0;
    // Without a printer name nothing is checked, and the result keeps its defaults.
    if (m_printerName.empty()) return m_error = -50;
    if (interactive) {
        const INT_PTR ended = DialogBoxParamW(m_resources, MAKEINTRESOURCEW(kWaitTemplate), nullptr,
                                              &DialogProc, reinterpret_cast<LPARAM>(this));
        // m_thread is set only when WM_INITDIALOG started the worker. The dialog ends only after
        // the worker's handle is signalled, so this wait returns at once. The handle is then
        // closed and cleared for the next call.
        if (m_thread != nullptr) {
            WaitForSingleObject(m_thread, INFINITE);
            CloseHandle(m_thread);
            m_thread = nullptr;
            return m_error;
        }
        // The dialog could not be created, or its worker could not start (ended is -1): the check
        // runs here instead.
        TraceWrite(scope, L"dialog not shown (%d): checking without it\n", static_cast<int>(ended));
    }
    m_error = RunCheck(interactive);
    // Flags are turned into entry errors only after a successful check. A failed check leaves
    // m_flags untouched.
    if (m_error == 0) DispError(nullptr, m_flags, interactive);
    return m_error;
}

unsigned __stdcall CTarselWaitDlg::CheckThread(void* self) {
    auto* dialog = static_cast<CTarselWaitDlg*>(self);
    // The worker is started only from the dialog, so it always checks interactively.
    dialog->m_error = dialog->RunCheck(true);
    return 0;
}

INT_PTR CALLBACK CTarselWaitDlg::DialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            auto* self = reinterpret_cast<CTarselWaitDlg*>(lParam);
            // Stores the object for the later timer and WM_CHECK_DONE messages.
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            const uintptr_t thread = _beginthreadex(nullptr, 0, &CheckThread, self, 0, nullptr);
            // If the thread cannot start, m_thread stays null, so DoModal falls back to checking
            // without the dialog.
            if (thread == 0) {
                EndDialog(dialog, -1);
                return TRUE;
            }
            self->m_thread = reinterpret_cast<HANDLE>(thread);
            // The dialog looks for the worker's end, then ends itself.
            SetTimer(dialog, 1, 100, nullptr);
            return TRUE;
        }
        case WM_TIMER: {
            auto* self = reinterpret_cast<CTarselWaitDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
            // Polls with a zero timeout, so the dialog stays responsive while the worker runs.
            if (self == nullptr || WaitForSingleObject(self->m_thread, 0) != WAIT_OBJECT_0)
                return TRUE;
            // The timer is killed before posting, so WM_CHECK_DONE is posted only once.
            KillTimer(dialog, 1);
            PostMessageW(dialog, WM_CHECK_DONE, 0, 0);
            return TRUE;
        }
        case WM_CHECK_DONE: {
            auto* self = reinterpret_cast<CTarselWaitDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
            if (self->m_error == 0) self->DispError(dialog, self->m_flags, true);
            // The end code is the user's answer; DoModal returns m_error, not this value.
            EndDialog(dialog, self->m_result.UserAnswer);
            return TRUE;
        }
        // The user cannot close the dialog before the check has ended.
        case WM_CLOSE: return TRUE;  // the check ends the dialog
        default: return FALSE;
    }
}

int CTarselWaitDlg::RunCheck(bool interactive) {
    TraceScope scope(L"CTarselWaitDlg::OnInitDialog");
    StatusRecord status{};
    // If the status query fails, the entries and flags keep their previous values.
    if (CsicStatusCheck(m_printerName, m_printer.bdLibrary).CheckPrnStatus(&status) != 0)
        return kCheckFailed;
    for (int i = 0; i < kCartridgeCheckEntryCount; ++i) {
        // Each entry is cleared first, so its LogoError from an earlier run does not survive; only
        // the low byte of each ink code and colour is kept.
        m_entries[i] = {};
        m_entries[i].M1 = static_cast<uint8_t>(status.InkCode[i] & 0xFF);
        m_entries[i].M2 = static_cast<uint8_t>(status.InkColor[i] & 0xFF);
    }
    const uint32_t rcMask = InkMaskOfRcCode(RcCodeOf(status));
    // An RC code that maps to no ink bits ends the check with kCartridgeCheckNoInkPosition.
    if (rcMask == 0) {
        TraceWrite(scope, L"Error : the RC code names no ink\n");
        return kCartridgeCheckNoInkPosition;
    }
    const StatusCodeField logo = LogoResultOf(status);
    // When the status has no LOGO result, the flags come from a second query through
    // CsicIIStatusCheck. If that query fails, m_flags is left unchanged and kRequestsFailed is
    // returned.
    if (!logo.Present) {
        CartridgeRequestResult requests;
        const int error = CsicIIStatusCheck(m_printerName, m_printer.bdLibrary)
                              .CheckComInkStatus(true, interactive, &requests);
        if (error != 0) {
            TraceWrite(scope, L"Error : cartridge requests %d\n", error);
            return kRequestsFailed;
        }
        for (int i = 0; i < kCartridgeCheckEntryCount; ++i) m_flags[i] = requests.flags[i];
    } else {
        // Otherwise CheckLOGOflagErr computes the flags from the LOGO bits and the RC mask.
        CheckLOGOflagErr(logo.Bits, rcMask, m_flags);
    }
    return 0;
}

void CTarselWaitDlg::DispError(HWND owner, const int32_t (&flags)[kCartridgeCheckEntryCount],
                               bool interactive) {
    TraceScope scope(L"CTarselWaitDlg::DispError");
    bool anyError = false;
    for (int i = 0; i < kCartridgeCheckEntryCount; ++i) {
        // Example: flags {0, 3, 0, …} set LogoError only on entry 1 and make LogoErrorFound 1.
        m_entries[i].LogoError = flags[i] != 0 ? 1 : 0;
        anyError = anyError || flags[i] != 0;
    }
    m_result.LogoErrorFound = anyError ? 1 : 0;
    // Without an error, or when not interactive, no warning is shown and UserAnswer stays "go on".
    if (!anyError || !interactive) return;
    int dialogType = 0;
    CartridgeWarningRequest request;
    request.resources = m_resources;
    request.bitmaps = m_bitmaps;
    request.printerName = m_printerName;
    request.driverName = m_printer.driverName;
    request.modelId = m_printer.modelId;
    // The dialog type stays 0 unless the data file enables country rules, the system is of the NT
    // family and the user's country has a rule; the rule then supplies the type and the parameter.
    if (CountryRulesOn(m_printer.dataFile) && IsNtFamily()) {
        if (const std::optional<GeoRule> rule = UserCountryRule()) {
            dialogType = rule->WarningDialogType;
            request.dialogParameter = rule->DialogParameter;
        }
    }
    for (int i = 0; i < kCartridgeCheckEntryCount; ++i) request.logoErrorFlags[i] = flags[i];
    const int answer = ShowCheckWarning(owner, dialogType, request);
    TraceWrite(scope, L"warning type %d = %d\n", dialogType, answer);
    // Only kWarningStop maps to "stop". Any other answer, including a failure value, means "go
    // on".
    m_result.UserAnswer = answer == kWarningStop ? kCartridgeAnswerStop : kCartridgeAnswerGoOn;
}

}  // namespace zel
