/*
 * Runs the printer preferences dialog. Initialize loads the resource library and, when one can be
 * found, a separate bitmap library; DoModal then runs a Host dialog over the resource library's
 * template, and Host forwards every message to WindowProc. OnInitDialog refuses a second dialog
 * for the same printer, reads the stored settings with model defaults, and sets up the
 * notification list, the design list, the previews and the shared-monitoring check. ExchangeChecks
 * keeps the member values and the check boxes in step. OnOk writes the values to the current
 * user's printer key and switches shared monitoring when its check changed.
 */
#include "prefs/preferences_dialog.h"

#include <windowsx.h>

#include <initializer_list>

#include "foundation/driver_data_file.h"
#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/module_location.h"
#include "foundation/monitor_map.h"
#include "foundation/outside_library.h"
#include "foundation/printer_lists.h"
#include "foundation/program_start.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/system_version.h"
#include "foundation/text_compare.h"
#include "foundation/trace.h"
#include "prefs/notify_list_rules.h"
#include "prefs/shared_monitoring.h"
#include "status/driver_settings_library.h"
#include "window/dialog_base.h"

namespace zel {

namespace {

using namespace prefs_control;

constexpr wchar_t kNoResourceText[] = L"Cannot link Resource Dll";
constexpr wchar_t kNoResourceCaption[] = L"KAVRO Zelmon 3";
// The key is opened under HKEY_LOCAL_MACHINE; only its existence is tested, by IpxConditionHolds.
constexpr wchar_t kIpxKey[] = L"Enum\\Network\\NWLINK";
// The size of the tray and sound pictures that ShowIcon loads.
constexpr int kPictureSize = 16;

// A value of the printer's key; a missing one takes the model's value (0 without one), which is
// stored so that later reads find it.
DWORD ReadWithModelDefault(const RegistryKey& key, const wchar_t* name,
                           const std::wstring& dataFile, const std::wstring& modelId) {
    DWORD value = key.QueryDword(name, layout::kUnset);
    if (value == layout::kUnset) {
        value = GetPrivateProfileIntW(modelId.c_str(), name, 0, dataFile.c_str());
        // The result of the write-back is not checked; the model value is returned either way.
        key.SetDword(name, value);
    }
    return value;
}

std::wstring ModelText(const std::wstring& dataFile, const std::wstring& modelId,
                       const wchar_t* key) {
    wchar_t text[MAX_PATH] = {};
    // A missing model entry yields an empty string, and longer text is cut to MAX_PATH - 1
    // characters.
    GetPrivateProfileStringW(modelId.c_str(), key, L"", text, MAX_PATH, dataFile.c_str());
    return text;
}

}  // namespace

// The dialog base over the loaded resource library, handing every message to the page.
class CZelEnvDlg::Host : public CDialogBase {
  public:
    Host(CZelEnvDlg& page, HINSTANCE resources, WORD templateId)
        : CDialogBase(resources, nullptr, templateId), m_page(page) {}

  protected:
    // The page's m_hWnd is set from here, and the page's handlers all use it.
    void OnAttach(HWND window) override { m_page.m_hWnd = window; }
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        return m_page.WindowProc(message, wParam, lParam);
    }

  private:
    CZelEnvDlg& m_page;
};

CZelEnvDlg::CZelEnvDlg() = default;

CZelEnvDlg::~CZelEnvDlg() {
    // Bitmaps and icons are destroyed before the libraries they were loaded from are freed.
    ReleaseBitmaps();
    // The bitmap library is freed only when it was loaded on its own; otherwise m_hBitmaps is the
    // resource library, which is freed once below.
    if (m_bitmapsLoadedApart && m_hBitmaps != nullptr) FreeLibrary(m_hBitmaps);
    if (m_hResources != nullptr) FreeLibrary(m_hResources);
}

void CZelEnvDlg::ReleaseBitmaps() {
    for (HBITMAP& bitmap : m_previews) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        bitmap = nullptr;
    }
    for (HICON& icon : m_icons) {
        if (icon != nullptr) DestroyIcon(icon);
        icon = nullptr;
    }
}

const std::wstring& CZelEnvDlg::PrinterOrPort() const {
    // A dialog for a port without a printer name is named after the port.
    return m_names.printerName.empty() ? m_names.portName : m_names.printerName;
}

void CZelEnvDlg::Initialize(const PreferenceNames& names) {
    TraceScope scope(L"CZelEnvDlg::Initialize");
    m_names = names;
    const InstallPlatform platform = RunningPlatform();
    // Only the NT family versus the other family is kept, together with the major and minor
    // versions used by the later checks.
    m_platformId = platform.ntFamily ? VER_PLATFORM_WIN32_NT : VER_PLATFORM_WIN32_WINDOWS;
    m_major = platform.major;
    m_minor = platform.minor;
    m_hResources =
        names.resourceLibrary.empty() ? nullptr : LoadOutsideLibrary(names.resourceLibrary);
    // Without the resource library there is no template and no text. The user is told,
    // m_initialized stays false, and DoModal then returns -1.
    if (m_hResources == nullptr) {
        TraceWrite(scope, L"Error : the resource library does not load\n");
        ShowMessageBox(nullptr, kNoResourceText, kNoResourceCaption, MB_OK | MB_ICONSTOP);
        return;
    }
    const std::wstring bitmapPath =
        GetBmpDllPath(names.driverName, names.modelId, names.printerName);
    m_hBitmaps = bitmapPath.empty() ? nullptr : LoadOutsideLibrary(bitmapPath);
    // Remembered so that the destructor frees only a library that this object loaded itself.
    m_bitmapsLoadedApart = m_hBitmaps != nullptr;
    if (m_hBitmaps == nullptr) m_hBitmaps = m_hResources;
    m_serviceName = GetPrivateRegString(names.printerName, ZelDriverKey(names.driverName),
                                        layout::kServiceInternalName);
    m_initialized = true;
}

INT_PTR CZelEnvDlg::DoModal() {
    if (!m_initialized) return -1;
    Host host(*this, m_hResources, TemplateId());
    // m_host points at the stack object only while RunModal runs. m_hWnd is cleared afterwards as
    // well, so nothing later uses the destroyed window.
    m_host = &host;
    const INT_PTR result = host.RunModal();
    m_host = nullptr;
    m_hWnd = nullptr;
    return result;
}

std::wstring CZelEnvDlg::PrinterKeyPath() const {
    bool network = false;
    bool created = false;
    std::wstring path;
    // Only the key path is used; the network and created answers are dropped.
    GetCurrentUserKey(m_names.printerName, m_names.portName, m_names.modelId, &network, &path,
                      &created);
    return path;
}

bool CZelEnvDlg::GetFromReg() {
    TraceScope scope(L"CZelEnvDlg::GetFromReg");
    // Cleared first so that a failed read keeps SetToReg from writing.
    m_settingsRead = false;
    const std::wstring path = PrinterKeyPath();
    const RegistryKey key(HKEY_CURRENT_USER, path, false, KEY_QUERY_VALUE | KEY_SET_VALUE);
    if (path.empty() || !key.IsOpen()) {
        TraceWrite(scope, L"Error : the printer's key does not open\n");
        return false;
    }
    // When the sound option is hidden, sound notify is forced off without reading the key, so no
    // default is stored for it.
    m_soundNotifyEnable =
        m_soundHidden ? 0u
                      : SwitchValue(ReadWithModelDefault(key, layout::kSoundNotifyEnable,
                                                         m_names.dataFile, m_names.modelId));
    m_trayIconEnable = SwitchValue(
        ReadWithModelDefault(key, layout::kTrayIconEnable, m_names.dataFile, m_names.modelId));
    // Design 3 is kept here but has no entry or preview of its own: the design list gets -1 and
    // the preview shows bitmap 500.
    m_trayIconSelected = IconDesignValue(
        ReadWithModelDefault(key, layout::kTrayIconSelected, m_names.dataFile, m_names.modelId));
    const SharedMonitoringState shared =
        SharedMonitoring(m_names.driverName, m_names.printerName).ReadState();
    m_generation = shared.generation;
    // The initial shared setting is kept apart so that OnOk switches monitoring only when the user
    // changed the check.
    m_allowMonitoringInitial = shared.allowMonitoring ? 1 : 0;
    m_allowMonitoring = m_allowMonitoringInitial;
    m_settingsRead = true;
    // Puts the values just read into the check boxes.
    ExchangeChecks(false);
    return true;
}

bool CZelEnvDlg::SetToReg() {
    TraceScope scope(L"CZelEnvDlg::SetToReg");
    // Settings that were never read are the dialog's blanks, not the user's choice.
    if (!m_settingsRead) return false;
    const std::wstring path = PrinterKeyPath();
    const RegistryKey key(HKEY_CURRENT_USER, path, false, KEY_QUERY_VALUE | KEY_SET_VALUE);
    if (path.empty() || !key.IsOpen()) return false;
    // Every value is written even after a failure. The notification list writes its own values
    // through the same key.
    bool written = key.SetDword(layout::kSoundNotifyEnable, m_soundNotifyEnable);
    written = key.SetDword(layout::kTrayIconEnable, m_trayIconEnable) && written;
    written = key.SetDword(layout::kTrayIconSelected, m_trayIconSelected) && written;
    return m_notifyList.Save(key) && written;
}

void CZelEnvDlg::ExchangeChecks(bool save) {
    // Before the dialog window exists there are no check boxes to read or set.
    if (m_hWnd == nullptr) return;
    if (save) {
        // A hidden sound check always reads as off, whatever state the hidden box holds.
        m_soundNotifyEnable =
            !m_soundHidden && IsDlgButtonChecked(m_hWnd, kSoundCheck) == BST_CHECKED ? 1u : 0u;
        m_trayIconEnable = IsDlgButtonChecked(m_hWnd, kTrayIconCheck) == BST_CHECKED ? 1u : 0u;
        m_allowMonitoring = IsDlgButtonChecked(m_hWnd, kSharedCheck) == BST_CHECKED ? 1 : 0;
        return;
    }
    CheckDlgButton(m_hWnd, kSoundCheck, m_soundNotifyEnable == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, kTrayIconCheck, m_trayIconEnable == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, kSharedCheck, m_allowMonitoring == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CZelEnvDlg::ShowIcon(int control, UINT iconId) {
    HICON icon = nullptr;
    // The bitmap library is tried first, and the resource library only when no icon came from it.
    for (HINSTANCE module : {m_hBitmaps, m_hResources}) {
        if (module == nullptr || icon != nullptr) continue;
        icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                             kPictureSize, kPictureSize, 0));
    }
    if (icon == nullptr) return;
    // There is one slot per picture: slot 0 for the tray picture and slot 1 for any other control.
    // Loading again replaces the icon in the slot and destroys the previous one.
    HICON& kept = m_icons[control == kTrayIcon ? 0 : 1];
    if (kept != nullptr) DestroyIcon(kept);
    kept = icon;
    SendDlgItemMessageW(m_hWnd, control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

void CZelEnvDlg::ShowPreview() {
    const UINT id = PreviewBitmapId(m_trayIconSelected, m_trayIconEnable == 1);
    // Bitmap 500 sits in slot 3 and bitmaps 501 to 503 in slots 0 to 2, matching previewIds in
    // OnInitDialog.
    HBITMAP bitmap = m_previews[id == 500 ? 3 : id - 501];
    SendDlgItemMessageW(m_hWnd, kPreview, STM_SETIMAGE, IMAGE_BITMAP,
                        reinterpret_cast<LPARAM>(bitmap));
}

void CZelEnvDlg::SetUpHelpFile() {
    wchar_t name[MAX_PATH] = {};
    std::wstring helpFile;
    // When ReadLanguageValue answers 0, the HelpFile entry it read is joined to the install path.
    // Otherwise the driver settings library names the help file.
    if (ReadLanguageValue(L"HelpFile", m_names.dataFile.c_str(), name, sizeof(name)) == 0) {
        helpFile = GetInstallPath(m_names.driverName, m_names.modelId, m_names.printerName) + name;
    } else {
        helpFile = CDriverSettingsLibrary(m_names.driverName, m_names.modelId, m_names.printerName,
                                          m_names.portName)
                       .HelpFile(m_names.dataFile);
    }
    m_help.Initialize(helpFile);
}

bool CZelEnvDlg::IpxConditionHolds() const {
    // The condition can hold only while monitoring is allowed and the sharing generation is below
    // 2; then the existence of the key decides.
    if (m_allowMonitoring != 1 || m_generation >= 2) return false;
    const RegistryKey ipx(HKEY_LOCAL_MACHINE, kIpxKey, false, KEY_READ);
    return ipx.IsOpen();
}

void CZelEnvDlg::SetUpSharedCheck() {
    TraceScope scope(L"CZelEnvDlg::SetUpSharedCheck");
    HWND check = GetDlgItem(m_hWnd, kSharedCheck);
    auto disable = [&] {
        EnableWindow(check, FALSE);
        m_sharedCheckDisabled = true;
    };
    const SharedMonitoring shared(m_names.driverName, m_names.printerName);
    // Generation 3, or sharing that is not routed, leaves the check greyed and sets up nothing
    // else.
    if (m_generation == 3 || !shared.IsSharingRouted()) {
        disable();
        return;
    }
    // Only a stored 0 says the agent does not serve the printer.
    m_sharedCheckAllowed = GetPrivateRegDword(m_names.printerName, ZelDriverKey(m_names.driverName),
                                              L"SAgentType") != 0;
    // For a SMART model, a stored SAgentType of 0 greys the check.
    if (m_smartModel && !m_sharedCheckAllowed) {
        disable();
        return;
    }
    // On the NT family a non-administrator gets a greyed check, and the service is brought in line
    // with the stored setting either way. The IpxConditionHolds test below applies only to the
    // other family.
    if (m_platformId == VER_PLATFORM_WIN32_NT) {
        if (!shared.UserIsAdministrator()) disable();
        shared.MatchServiceOnOpen(m_allowMonitoring == 1);
        return;
    }
    // When the condition holds on opening, monitoring is switched off at once and both the current
    // and initial values become 0, so OnOk sees no change to make.
    if (IpxConditionHolds()) {
        ShowMessageBox(m_hWnd, LoadResourceString(m_hResources, kIpxWarningText),
                       LoadResourceString(m_hResources, kIpxWarningCaption),
                       MB_OK | MB_ICONWARNING);
        shared.Switch(m_names.resourceLibrary, m_hWnd, false);
        m_allowMonitoring = 0;
        m_allowMonitoringInitial = 0;
    }
}

BOOL CZelEnvDlg::OnInitDialog() {
    TraceScope scope(L"CZelEnvDlg::OnInitDialog");
    HWND other = nullptr;
    const int check = MultiExecuteCheck(m_names.printerName, m_names.portName, kAppPreferences,
                                        m_hWnd, &other, &m_map);
    // Any answer other than kMapMayShow closes this dialog, and only kMapAlreadyShown brings the
    // other dialog forward.
    if (check != kMapMayShow) {
        TraceWrite(scope, L"Dialog has already opened.\n");
        if (check == kMapAlreadyShown && other != nullptr && IsWindow(other)) {
            SetForegroundWindow(other);
        }
        m_closedAsDuplicate = true;
        // The close is posted so that it runs after WM_INITDIALOG returns.
        PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        // Nothing more: the other dialog owns the printer's preferences.
        return TRUE;
    }

    m_smartModel =
        SameTextIgnoringCase(ModelText(m_names.dataFile, m_names.modelId, L"KVWTYPE"), L"SMART");
    // Version 5.1 or later on the NT family. There the check is hidden when the model's
    // ShowSharedChk is 0 or missing.
    const bool laterThanNt50 = m_major > 5 || (m_major == 5 && m_minor >= 1);
    if (GetPrivateProfileIntW(m_names.modelId.c_str(), L"ShowSharedChk", 0,
                              m_names.dataFile.c_str()) == 0 &&
        m_platformId == VER_PLATFORM_WIN32_NT && laterThanNt50) {
        ShowWindow(GetDlgItem(m_hWnd, kSharedCheck), SW_HIDE);
        m_sharedCheckShown = false;
    }
    SetUpHelpFile();
    // WS_EX_CONTEXTHELP adds the title bar's question-mark button, whose clicks arrive as WM_HELP.
    SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE,
                      GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
    SetWindowContextHelpId(m_hWnd, kPreferencesHelpContext);
    const std::wstring title =
        LoadResourceString(m_hResources, kTitleText) + L" : " + PrinterOrPort();
    SetWindowTextW(m_hWnd, title.c_str());

    wchar_t sound[16] = {};
    // Sound is hidden when ReadLanguageValue answers nonzero for the SOUND entry or the entry
    // reads as 0. This must be known before GetFromReg, which reads sound only when it is shown.
    m_soundHidden =
        ReadLanguageValue(L"SOUND", m_names.dataFile.c_str(), sound, sizeof(sound)) != 0 ||
        _wtoi(sound) == 0;
    GetFromReg();

    m_notifyList.Attach(GetDlgItem(m_hWnd, kNotifyList), m_hResources, m_hBitmaps);
    {
        // When the settings were not read, no path is used and Fill gets null, so the rows start
        // off and nothing is stored.
        const std::wstring path = m_settingsRead ? PrinterKeyPath() : std::wstring();
        const RegistryKey key(HKEY_CURRENT_USER, path, false, KEY_QUERY_VALUE | KEY_SET_VALUE);
        m_notifyList.Fill(m_settingsRead ? &key : nullptr, m_names.dataFile, m_names.modelId);
    }

    // Designs 0 to 2 select an entry; design 3 selects none.
    const int design = m_trayIconSelected <= 2 ? static_cast<int>(m_trayIconSelected) : -1;
    m_designList.Attach(GetDlgItem(m_hWnd, kDesignList), m_hBitmaps, m_hResources, design,
                        m_trayIconEnable == 1);
    // Each preview is loaded from the bitmap library first and the resource library second, and
    // kept until ReleaseBitmaps.
    const UINT previewIds[4] = {501, 502, 503, 500};
    for (int i = 0; i < 4; ++i) {
        for (HINSTANCE module : {m_hBitmaps, m_hResources}) {
            if (module == nullptr || m_previews[i] != nullptr) continue;
            m_previews[i] = static_cast<HBITMAP>(LoadImageW(
                module, MAKEINTRESOURCEW(previewIds[i]), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        }
    }
    ShowPreview();
    ShowIcon(kTrayIcon, kTrayIconPicture);
    if (m_soundHidden) {
        ShowWindow(GetDlgItem(m_hWnd, kSoundIcon), SW_HIDE);
        ShowWindow(GetDlgItem(m_hWnd, kSoundCheck), SW_HIDE);
    } else {
        ShowIcon(kSoundIcon, kSoundPicture);
    }
    // Only a shown check is set up; OnOk never switches a hidden one.
    if (m_sharedCheckShown) SetUpSharedCheck();
    // Run again because SetUpSharedCheck may have set m_allowMonitoring to 0.
    ExchangeChecks(false);
    return TRUE;
}

void CZelEnvDlg::OnTrayIconSwitch() {
    // The tray check's new state decides both whether the design list is filled and which preview
    // shows.
    ExchangeChecks(true);
    m_designList.SetTrayIconOn(m_trayIconEnable == 1);
    ShowPreview();
}

void CZelEnvDlg::OnDesignChosen() {
    const int design = m_designList.SelectedDesign();
    // A change that leaves no entry selected keeps the previous design.
    if (design < 0) return;
    m_trayIconSelected = static_cast<DWORD>(design);
    ShowPreview();
}

void CZelEnvDlg::OnOk() {
    TraceScope scope(L"CZelEnvDlg::OnOk");
    ExchangeChecks(true);
    // The result is not checked: the dialog closes even when nothing could be written.
    SetToReg();
    bool switchOnStarted = false;
    bool switchOffStarted = false;
    const SharedMonitoring shared(m_names.driverName, m_names.printerName);
    // The switch runs only when the check is shown and its state differs from the one that was
    // read.
    if (m_sharedCheckShown && m_allowMonitoring != m_allowMonitoringInitial) {
        const bool on = m_allowMonitoring == 1;
        const bool started = shared.Switch(m_names.resourceLibrary, m_hWnd, on);
        TraceWrite(scope, L"switch %ls : %d\n", on ? L"on" : L"off", started ? 1 : 0);
        switchOnStarted = on && started;
        switchOffStarted = !on && started;
    }
    if (m_platformId == VER_PLATFORM_WIN32_NT) {
        // On the NT family the service is settled after every OK, told whether a switch on or off
        // was started.
        shared.SettleServiceAfterOk(switchOnStarted, switchOffStarted);
    }
    EndDialog(m_hWnd, IDOK);
}

void CZelEnvDlg::OnCommand(int id, int code) {
    switch (id) {
        case IDOK: OnOk(); break;
        case IDCANCEL: EndDialog(m_hWnd, IDCANCEL); break;
        case kHelp: m_help.OnHelpButton(m_hWnd); break;
        case kDefaults:
            m_notifyList.SetDefaults(m_names.dataFile, m_names.modelId);
            // The sound default is applied only while the sound option is shown. Like the list's
            // defaults, it is stored only by OK.
            if (!m_soundHidden) {
                m_soundNotifyEnable =
                    GetPrivateProfileIntW(m_names.modelId.c_str(), layout::kSoundNotifyEnable, 0,
                                          m_names.dataFile.c_str()) == 1
                        ? 1u
                        : 0u;
                CheckDlgButton(m_hWnd, kSoundCheck,
                               m_soundNotifyEnable == 1 ? BST_CHECKED : BST_UNCHECKED);
            }
            break;
        case kSoundCheck:
            if (code == BN_CLICKED) ExchangeChecks(true);
            break;
        case kTrayIconCheck:
            if (code == BN_CLICKED) OnTrayIconSwitch();
            break;
        case kSharedCheck:
            if (code != BN_CLICKED) break;
            ExchangeChecks(true);
            // Outside the NT family, allowing monitoring while IpxConditionHolds is warned about
            // and undone: the check is cleared and read back, so m_allowMonitoring returns to 0.
            if (m_platformId != VER_PLATFORM_WIN32_NT && IpxConditionHolds()) {
                ShowMessageBox(m_hWnd, LoadResourceString(m_hResources, kIpxWarningText),
                               LoadResourceString(m_hResources, kIpxWarningCaption),
                               MB_OK | MB_ICONWARNING);
                CheckDlgButton(m_hWnd, kSharedCheck, BST_UNCHECKED);
                ExchangeChecks(true);
            }
            break;
        default: break;
    }
}

void CZelEnvDlg::OnDestroy() {
    m_notifyList.Detach();
    m_designList.Detach();
    if (m_map != nullptr) {
        // A duplicate's slot belongs to the dialog that was there first.
        if (!m_closedAsDuplicate) {
            ClearMapWindow(m_map, m_names.printerName, m_names.portName, kAppPreferences);
        }
        CloseHandle(m_map);
        m_map = nullptr;
    }
    m_help.Uninitialize();
}

INT_PTR CZelEnvDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: return OnInitDialog();
        case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // Notifications are told apart by control id. Clicks and keys in the notification list
            // go to it, and selection changes in the design list choose the design.
            if (header->idFrom == static_cast<UINT_PTR>(kNotifyList)) {
                if (header->code == NM_CLICK) {
                    m_notifyList.OnClick(*reinterpret_cast<const NMITEMACTIVATE*>(lParam));
                } else if (header->code == LVN_KEYDOWN) {
                    m_notifyList.OnKeyDown(*reinterpret_cast<const NMLVKEYDOWN*>(lParam));
                }
            } else if (header->idFrom == static_cast<UINT_PTR>(kDesignList) &&
                       header->code == LVN_ITEMCHANGED) {
                const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
                // Only a change that sets the selected state counts, so the deselection of the old
                // entry is ignored.
                if ((change->uChanged & LVIF_STATE) != 0 &&
                    (change->uNewState & LVIS_SELECTED) != 0) {
                    OnDesignChosen();
                }
            }
            return FALSE;
        }
        case WM_HELP:
            m_help.OnHelp(m_hWnd, *reinterpret_cast<const HELPINFO*>(lParam));
            return TRUE;
        case WM_CONTEXTMENU: {
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            HWND clicked = reinterpret_cast<HWND>(wParam);
            // A context menu opened from the keyboard carries -1 as its position, so the help menu
            // is placed at the middle of the control.
            if (lParam == -1) {  // from the keyboard: the control's middle
                RECT rect{};
                GetWindowRect(clicked, &rect);
                screen = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
            }
            m_help.OnContextMenu(m_hWnd, clicked, screen, m_hResources);
            return TRUE;
        }
        // Closing by the title bar counts as Cancel, so nothing is saved.
        case WM_CLOSE: EndDialog(m_hWnd, IDCANCEL); return TRUE;
        case WM_DESTROY: OnDestroy(); return FALSE;
        // WM_NCDESTROY comes after WM_DESTROY, so m_hWnd is cleared only after OnDestroy has used
        // it.
        case WM_NCDESTROY: m_hWnd = nullptr; return FALSE;
        default: return FALSE;
    }
}

}  // namespace zel
