#include "prefs/status_monitor_setting.h"

#include <windows.h>

#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/trace.h"
#include "prefs/promotion_page.h"
#include "prefs/startup_entry.h"
#include "prefs/tray_icon_start.h"

namespace zel {
namespace {

// Whether the model takes part in the shop's promotions: its "SMRT_MERIDO" file exists, or,
// without one, its section names a "MeridoJpSiteNum".
bool HasPromotionSettings(const PreferenceNames& names) {
    const std::wstring merido =
        GetPrivateRegString(names.printerName, ZelDriverKey(names.driverName), L"SMRT_MERIDO");
    if (!merido.empty()) return PathExists(merido);
    wchar_t site[MAX_PATH] = {};
    GetPrivateProfileStringW(names.modelId.c_str(), L"MeridoJpSiteNum", L"", site, MAX_PATH,
                             names.dataFile.c_str());
    return site[0] != L'\0';
}

}  // namespace

std::unique_ptr<CZelEnvDlg> MakePreferencesPage(const PreferenceNames& names) {
    TraceScope scope(L"MakePreferencesPage");
    if (HasPromotionSettings(names)) {
        TraceWrite(scope, L"promotion settings wanted\n");
        return std::make_unique<CZelEnvDlg2>();
    }
    return std::make_unique<CZelEnvDlg>();
}

int RunPreferencesPage(CZelEnvDlg& page, const PreferenceNames& names) {
    TraceScope scope(L"StatusMonitorSetting");
    page.Initialize(names);
    if (!page.IsInitialized()) return -1;
    const INT_PTR answer = page.DoModal();
    TraceWrite(scope, L"DoModal = %d\n", static_cast<int>(answer));
    if (answer == IDCANCEL) return 1;
    if (answer != IDOK) return -3;
    if (!page.SettingsWereRead()) {
        // Without the stored settings the dialog's switch says nothing about the icon: the Run
        // entry and the tray program stay as they are.
        TraceWrite(scope, L"Error : settings not read, tray registration kept\n");
        return 0;
    }
    const bool show = page.IsTrayIconEnabled();
    RegStartupEntry(show, names.printerName, names.driverName, names.portName, names.modelId);
    StartTrayIconExe(show, names.printerName, names.driverName, names.portName, names.modelId);
    return 0;
}

int StatusMonitorSetting(const PreferenceNames& names) {
    const std::unique_ptr<CZelEnvDlg> page = MakePreferencesPage(names);
    return RunPreferencesPage(*page, names);
}

}  // namespace zel
