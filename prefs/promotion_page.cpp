/*
 * Adds three check boxes to the base preferences page for ink-order notices, the promotion banner
 * and package pop-ups, and stores them under the printer's per-user key. On WM_INITDIALOG,
 * WindowProc installs the help table and calls SetUpPromotionChecks before the base handles the
 * message; the hidden flags set there decide what GetFromReg and SetToReg read and write. Both of
 * those call the base first, then move the member DWORDs to and from the controls through
 * ExchangeChecks. The members are the state shared between the controls and the registry.
 */
#include "prefs/promotion_page.h"

#include "foundation/driver_data_file.h"
#include "foundation/registry_key.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"
#include "inksupply/ink_monitor_key.h"
#include "prefs/preferences_help.h"

namespace zel {
namespace {

using namespace promotion_control;

// Names of values in the printer's per-user key; EnvCheck lives in its IC_JP subkey and
// EnablePopup in the machine's IO_URL key.
constexpr wchar_t kIoEnablePopup[] = L"IoEnablePopup";
constexpr wchar_t kGetBanner[] = L"SO_GetBanner";
constexpr wchar_t kShowPromotionDlg[] = L"SO_ShowPromotionDlg";
constexpr wchar_t kEnvCheck[] = L"EnvCheck";
constexpr wchar_t kEnablePopup[] = L"EnablePopup";
// Default handed to QueryDword so that an absent value can be told apart from a stored 0 or 1.
constexpr DWORD kMissing = 0xFFFFFFFF;

constexpr DWORD kOrderHelpContext = 0x3020;
constexpr DWORD kBannerHelpContext = 0x3025;

// The base page's help table with this template in place of 100, then the three switches.
const DWORD kPromotionHelpIds[] = {
    101,   kPreferencesHelpContext,  220,   kNotificationHelpContext,
    200,   kNotificationHelpContext, 201,   kNotificationHelpContext,
    202,   kNotificationHelpContext, 203,   kNotificationHelpContext,
    221,   kTrayIconHelpContext,     204,   kTrayIconHelpContext,
    206,   kTrayIconHelpContext,     205,   kTrayIconHelpContext,
    207,   kTrayIconHelpContext,     222,   kTrayIconHelpContext,
    223,   kTrayIconHelpContext,     208,   kSharedPrinterHelpContext,
    31036, kOrderHelpContext,        31037, kBannerHelpContext,
    31038, kOrderHelpContext,        0,     0};

// Only BST_CHECKED counts, so an indeterminate box reads as unchecked.
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Only a stored 1 checks the box; any other value, e.g. 2, leaves it unchecked.
void Check(HWND dialog, int id, DWORD value) {
    CheckDlgButton(dialog, id, value == 1 ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

CZelEnvDlg2::CZelEnvDlg2() = default;

CZelEnvDlg2::~CZelEnvDlg2() = default;

void CZelEnvDlg2::Initialize(const PreferenceNames& names) { CZelEnvDlg::Initialize(names); }

// For a driver named D this gives Software\KAVRO\D IO_URL, which is opened under
// HKEY_LOCAL_MACHINE.
std::wstring CZelEnvDlg2::IoUrlKeyPath() const {
    return L"Software\\KAVRO\\" + Names().driverName + L" IO_URL";
}

// Tries the key directly, then through MachineKeyReader; if either one opens, the switches are
// shown.
bool CZelEnvDlg2::IoUrlKeyExists() const {
    if (RegistryKey(HKEY_LOCAL_MACHINE, IoUrlKeyPath(), false, KEY_READ).IsOpen()) return true;
    return MachineKeyReader(IoUrlKeyPath()).IsOpen();
}

// When the direct key opens, a missing EnablePopup counts as 0 and the reader is not asked.
DWORD CZelEnvDlg2::MachineEnablePopup() const {
    const RegistryKey direct(HKEY_LOCAL_MACHINE, IoUrlKeyPath(), false, KEY_READ);
    if (direct.IsOpen()) return direct.QueryDword(kEnablePopup, 0);
    return MachineKeyReader(IoUrlKeyPath()).QueryDword(kEnablePopup);
}

// Without the IO_URL key, the order and banner boxes are hidden and flagged hidden, so GetFromReg
// forces their values to 0 and SetToReg writes neither. The package switch comes into use only
// when the template has that control, which clears m_noPackageCheck.
void CZelEnvDlg2::SetUpPromotionChecks() {
    TraceScope scope(L"CZelEnvDlg2::OnInitDialog");
    HWND dialog = Window();
    const std::wstring bannerText = LoadResourceString(Resources(), kBannerText);
    if (IoUrlKeyExists()) {
        TraceWrite(scope, L"IO_URL open success\n");
        SetDlgItemTextW(dialog, kBannerCheck, bannerText.c_str());
    } else {
        TraceWrite(scope, L"IO_URL open error\n");
        m_orderCheckHidden = true;
        m_bannerCheckHidden = true;
        ShowWindow(GetDlgItem(dialog, kOrderCheck), SW_HIDE);
        SetDlgItemTextW(dialog, kBannerCheck, bannerText.c_str());
        ShowWindow(GetDlgItem(dialog, kBannerCheck), SW_HIDE);
    }
    if (GetDlgItem(dialog, kPackageCheck) != nullptr) {
        TraceWrite(scope, L"Fy07 package popup\n");
        m_noPackageCheck = false;
        SetDlgItemTextW(dialog, kPackageCheck,
                        LoadResourceString(Resources(), kPackageText).c_str());
        EnableWindow(GetDlgItem(dialog, kPackageCheck), TRUE);
    }
}

// The base values are read first; then the call returns false, changing none of the three
// switches, when the path is empty or the key does not open.
bool CZelEnvDlg2::GetFromReg() {
    TraceScope scope(L"CZelEnvDlg2::GetFromReg");
    CZelEnvDlg::GetFromReg();
    const std::wstring path = PrinterKeyPath();
    const RegistryKey key(HKEY_CURRENT_USER, path, false, KEY_QUERY_VALUE | KEY_SET_VALUE);
    if (path.empty() || !key.IsOpen()) return false;

    if (m_orderCheckHidden) {
        m_ioEnablePopup = 0;
    } else {
        // Example: the user key has no IoEnablePopup and the machine's EnablePopup is 1. Then 1 is
        // stored for the user and the box starts checked, and later openings read the user's
        // value.
        DWORD wanted = key.QueryDword(kIoEnablePopup, kMissing);
        if (wanted == kMissing) {
            // The machine's default becomes the user's choice at the first opening.
            wanted = MachineEnablePopup();
            key.SetDword(kIoEnablePopup, wanted);
        }
        // Any value other than 1, e.g. 2, becomes 0.
        m_ioEnablePopup = wanted == 1 ? 1 : 0;
    }

    if (m_bannerCheckHidden) {
        m_getBanner = 0;
        m_bannerCheckEnabled = false;
    } else {
        const DWORD banner = key.QueryDword(kGetBanner, kMissing);
        // An absent or out-of-range value disables the box and keeps the previous m_getBanner, and
        // SetToReg then leaves the banner values alone.
        if (banner != 0 && banner != 1) {
            TraceWrite(scope, L"SO_GetBanner not found or illegal value\n");
            m_bannerCheckEnabled = false;
        } else {
            TraceWrite(scope, L"SO_GetBanner value is ok\n");
            m_bannerCheckEnabled = true;
            m_getBanner = banner;
        }
        // Without a window only the flag is set; it still steers SetToReg.
        if (Window() != nullptr) {
            EnableWindow(GetDlgItem(Window(), kBannerCheck), m_bannerCheckEnabled ? TRUE : FALSE);
        }
    }

    if (!m_noPackageCheck) {
        DWORD envCheck = 1;
        // envCheck starts at 1, so a failed lookup or a stored 1 checks the box; only a successful
        // read of another value clears it.
        const int answer = CheckIniFlagIC_JP(Names().driverName, path, &envCheck);
        m_envCheck = answer == kInkMonitorKeyFailed || envCheck == 1 ? 1 : 0;
    }
    // Pushes the values just read into the controls.
    ExchangeChecks(false);
    return true;
}

// The base write comes first, and its result is combined with the package write.
bool CZelEnvDlg2::SetToReg() {
    TraceScope scope(L"CZelEnvDlg2::SetToReg");
    const bool written = CZelEnvDlg::SetToReg();
    // Settings that were never read are the dialog's blanks, not the user's choice.
    if (!SettingsWereRead()) return false;
    const std::wstring path = PrinterKeyPath();
    {
        const RegistryKey key(HKEY_CURRENT_USER, path, false, KEY_QUERY_VALUE | KEY_SET_VALUE);
        if (path.empty() || !key.IsOpen()) return false;
        // The control states must be pulled into the members before they are written.
        ExchangeChecks(true);
        if (!m_orderCheckHidden) key.SetDword(kIoEnablePopup, m_ioEnablePopup);
        if (!m_bannerCheckHidden && m_bannerCheckEnabled) {
            TraceWrite(scope, L"FALSE != m_bIoPromoChkEnable\n");
            key.SetDword(kGetBanner, m_getBanner);
            // An absent ShowPromotionDlg counts as 1 and is left alone. For any other value, e.g.
            // 0 or 2, turning the banner on stores 0 and turning it off deletes the value.
            const DWORD promotion = key.QueryDword(kShowPromotionDlg, 1);
            if (promotion != 1) {
                if (m_getBanner == 1) {
                    key.SetDword(kShowPromotionDlg, 0);
                } else {
                    RegDeleteValueW(key.Handle(), kShowPromotionDlg);
                }
            }
        }
    }
    // Without a package switch the result is the base's alone.
    if (m_noPackageCheck) return written;
    const RegistryKey inkMonitor(HKEY_CURRENT_USER, path + L"\\IC_JP", false,
                                 KEY_QUERY_VALUE | KEY_SET_VALUE);
    // If the IC_JP subkey does not open, the save fails even when the base write succeeded.
    if (!inkMonitor.IsOpen()) return false;
    return inkMonitor.SetDword(kEnvCheck, m_envCheck) && written;
}

// save=true copies the control states into the members, and false copies the members into the
// controls. A switch is skipped when its control is absent or, for the package, when there is no
// package switch; before the dialog has a window only the base exchange runs.
void CZelEnvDlg2::ExchangeChecks(bool save) {
    CZelEnvDlg::ExchangeChecks(save);
    HWND dialog = Window();
    if (dialog == nullptr) return;
    struct Switch {
        int control;
        DWORD* value;
    };
    const Switch switches[] = {{kOrderCheck, &m_ioEnablePopup},
                               {kBannerCheck, &m_getBanner},
                               {kPackageCheck, m_noPackageCheck ? nullptr : &m_envCheck}};
    for (const Switch& entry : switches) {
        if (entry.value == nullptr || GetDlgItem(dialog, entry.control) == nullptr) continue;
        if (save) {
            *entry.value = Checked(dialog, entry.control) ? 1 : 0;
        } else {
            Check(dialog, entry.control, *entry.value);
        }
    }
}

// The help table and the switch setup must be in place before the base handles WM_INITDIALOG.
INT_PTR CZelEnvDlg2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        Help().UseTable(kPromotionHelpIds);
        SetUpPromotionChecks();
    }
    return CZelEnvDlg::WindowProc(message, wParam, lParam);
}

}  // namespace zel
