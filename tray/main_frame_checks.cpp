// The tray window's checks that end it: the mask check, the printer check, the clean-up of a
// printer that is gone, and what the window undoes when it is destroyed.
#include "foundation/driver_values.h"
#include "foundation/guard.h"
#include "foundation/monitor_map.h"
#include "foundation/monitor_mask.h"
#include "foundation/printer_lists.h"
#include "foundation/printer_presence.h"
#include "foundation/proc_binding.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "prefs/startup_entry.h"
#include "tray/main_frame.h"
#include "tray/notification_area.h"

namespace zel {

void MainFrame::OnTimer(UINT_PTR id) {
    m_log.Line("CMainFrame::OnTimer ID", static_cast<int>(id));
    // While a maintenance call runs, the tick returns before its KillTimer, so the timer stays
    // armed and the check simply runs again on a later tick.
    if (m_extensions && m_extensions->IsUtilityRunning()) {
        m_log.Line("return utility executing");
        return;
    }
    if (id == kMaskCheckTimer) {
        m_log.Line("CMainFrame::OnTimer : Mask check");
        // Each check kills its timer first and sets it again only when the window stays, so a slow
        // check cannot overlap the next tick and a closing window gets no further ticks.
        KillTimer(m_window, kMaskCheckTimer);
        // A spooler that does not answer for a moment neither masks nor deletes the printer.
        const bool unknown =
            !m_printerName.empty() &&
            PrinterPresenceCheck().Check(m_printerName) == PrinterPresence::Unknown;
        // A port-only window, an unanswering spooler or an unmasked monitor all re-arm the mask
        // check, so only a masked, known printer ends the window here.
        if (m_printerName.empty() || unknown || !IsMonitorMasked(m_printerName)) {
            SetTimer(m_window, kMaskCheckTimer, kMaskCheckPeriod, nullptr);
            return;
        }
        // The window closes once the monitor is masked, whatever ChkDelPrn returns.
        ChkDelPrn();
        Close("Post WM_CLOSE(1)");
    } else if (id == kPrinterCheckTimer) {
        m_log.Line("CMainFrame::OnTimer : Printer check");
        KillTimer(m_window, kPrinterCheckTimer);
        // With m_iconInstall set, ChkDelPrn is not called at all, so the printer check only
        // re-arms and never removes anything.
        if (m_iconInstall || ChkDelPrn() != 0) {
            SetTimer(m_window, kPrinterCheckTimer, m_printerCheckPeriod, nullptr);
        } else {
            Close("Post WM_CLOSE(2)");
        }
    }
}

int MainFrame::ChkDelPrn() {
    if (m_extensions && m_extensions->IsUtilityRunning()) {
        m_log.Line("Utility executing");
        return 1;
    }
    m_log.Line("Utility not executing");
    // A port-only window has no printer to ask about and counts as present.
    if (m_printerName.empty()) return 1;
    m_log.Line("enter : KV_OpenPrinter");
    // Only a printer the spooler answers it does not know is gone; a stopped spooler or an
    // unreachable print server leaves the user's registration alone.
    const PrinterPresence presence = PrinterPresenceCheck().Check(m_printerName);
    m_log.Line("exit : KV_OpenPrinter");
    if (presence != PrinterPresence::Missing) return 1;

    // The printer check is stopped before the removal so that no later tick repeats it.
    KillTimer(m_window, kPrinterCheckTimer);
    m_log.Line("Delete Reg HKCU\\run");
    DelOldIconRegFile(KeyName());
    {
        RegistryKey run(HKEY_CURRENT_USER, layout::kRunKey, false, KEY_ALL_ACCESS);
        if (run.IsOpen()) RegDeleteValueW(run.Handle(), KeyName().c_str());
    }
    std::wstring keyPath;
    if (FindPrinterKey(KeyName(), Network(), &keyPath) == kKeyFound) {
        // RegDeleteKey removes only a key without sub-keys.
        RegDeleteKeyW(HKEY_CURRENT_USER, keyPath.c_str());
    }
    std::wstring shopLibrary;
    if (GetDriverValue(L"SMRT_MERIDO", m_driverName, m_modelId, m_printerName, &shopLibrary) &&
        !shopLibrary.empty()) {
        // The library is loaded only for its close function; RunGuarded keeps a fault inside it
        // from ending the tray, and such a fault is logged as -1.
        if (HMODULE library = LoadLibraryW(shopLibrary.c_str())) {
            using CloseFn = int(WINAPI*)(const wchar_t*);
            CloseFn closeShop = nullptr;
            if (BindProc(library, "FY07MeridoCloseExW", &closeShop)) {
                const wchar_t* name = m_printerName.c_str();
                auto call = [&] { return closeShop(name); };
                const GuardOutcome outcome = RunGuarded(call);
                m_log.Line("FY07MeridoCloseExW",
                           outcome.faulted ? -1 : static_cast<int>(outcome.value));
            }
            FreeLibrary(library);
        }
    }
    return 0;
}

// Nothing is written when the printer's key cannot be found.
void MainFrame::DisableIconReg() {
    std::wstring keyPath;
    if (FindPrinterKey(KeyName(), Network(), &keyPath) != kKeyFound) return;
    RegistryKey key(HKEY_CURRENT_USER, keyPath, false, KEY_ALL_ACCESS);
    if (key.IsOpen()) key.SetDword(layout::kTrayIconEnable, 0);
}

// The window's resources are released first: mask timer, map entry, icon, then menu bar and the
// submenu pointer with it.
void MainFrame::OnDestroy() {
    KillTimer(m_window, kMaskCheckTimer);
    if (m_map != nullptr) {
        ClearMapWindow(m_map, m_printerName, m_portName, kAppTray);
        CloseHandle(m_map);
        m_map = nullptr;
    }
    if (m_iconAdded) {
        CurrentNotificationArea().Delete(m_notify);
        m_iconAdded = false;
    }
    if (m_menuBar != nullptr) {
        DestroyMenu(m_menuBar);
        m_menuBar = nullptr;
        m_menu = nullptr;
    }
    KillTimer(m_window, kPrinterCheckTimer);
    // After the printer timer is gone, one last ChkDelPrn cleans up a printer removed while the
    // window was up; its result is not needed here.
    ChkDelPrn();
}

}  // namespace zel
