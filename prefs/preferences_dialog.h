// The monitoring preferences of one printer (template 100): which conditions notify, whether a
// sound plays with them, whether the tray icon shows and in which design, and whether shared
// printers may be monitored. OK stores the choices under the printer's key; Cancel stores
// nothing. A page with more settings derives from it and overrides the settings' exchange.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "prefs/icon_design_list.h"
#include "prefs/notify_list.h"
#include "prefs/preferences_help.h"

namespace zel {

class RegistryKey;

// The six names PrStartPreference is given.
struct PreferenceNames {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring portName;
    std::wstring modelId;  // the data file's model section
    std::wstring dataFile;
    std::wstring resourceLibrary;
};

// Controls of the preferences dialog.
namespace prefs_control {
constexpr int kNotifyList = 200;
constexpr int kSoundIcon = 201;
constexpr int kSoundCheck = 202;
constexpr int kDefaults = 203;
constexpr int kTrayIcon = 204;
constexpr int kDesignList = 205;
constexpr int kTrayIconCheck = 206;
constexpr int kPreview = 207;
constexpr int kSharedCheck = 208;
constexpr int kHelp = 9;
}  // namespace prefs_control

class CZelEnvDlg {
  public:
    static constexpr WORD kTemplateId = 100;
    static constexpr UINT kTitleText = 1360;
    static constexpr UINT kIpxWarningText = 1226;
    static constexpr UINT kIpxWarningCaption = 1100;
    static constexpr UINT kTrayIconPicture = 611;
    static constexpr UINT kSoundPicture = 612;

    CZelEnvDlg();
    virtual bool IsInitialized() const { return m_initialized; }
    virtual bool IsTrayIconEnabled() const { return m_trayIconEnable == 1; }
    // The settings from the printer's key; false when the key cannot be opened (nothing read).
    virtual bool GetFromReg();
    // The settings into the printer's key; false when it cannot be opened (nothing written).
    virtual bool SetToReg();
    virtual ~CZelEnvDlg();
    // Takes the names and loads the libraries; IsInitialized tells whether it worked.
    virtual void Initialize(const PreferenceNames& names);
    // Check boxes into the settings (save) or settings into the check boxes.
    virtual void ExchangeChecks(bool save);
    // Modal, without an owner: IDOK, IDCANCEL, or -1 when the dialog cannot be made.
    virtual INT_PTR DoModal();

    CZelEnvDlg(const CZelEnvDlg&) = delete;
    CZelEnvDlg& operator=(const CZelEnvDlg&) = delete;

    // Whether the printer's key was read when the dialog opened: what OK stores (and the tray
    // registration that follows it) is only meaningful then.
    bool SettingsWereRead() const { return m_settingsRead; }
    bool ClosedAsDuplicate() const { return m_closedAsDuplicate; }
    HWND Window() const { return m_hWnd; }

  protected:
    // The template DoModal shows.
    virtual WORD TemplateId() const { return kTemplateId; }
    // Every message of the dialog; answers as a dialog procedure does.
    virtual INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The printer's key under HKEY_CURRENT_USER, found or made from the printer (or port) name.
    virtual std::wstring PrinterKeyPath() const;

    const PreferenceNames& Names() const { return m_names; }
    HINSTANCE Resources() const { return m_hResources; }
    HINSTANCE Bitmaps() const { return m_hBitmaps; }
    // The printer's name, or its port's when it has none.
    const std::wstring& PrinterOrPort() const;
    CPreferencesHelp& Help() { return m_help; }

    DWORD m_soundNotifyEnable = 0;
    DWORD m_trayIconEnable = 0;
    DWORD m_trayIconSelected = 0;

  private:
    class Host;

    BOOL OnInitDialog();
    void SetUpHelpFile();
    void SetUpSharedCheck();
    void OnCommand(int id, int code);
    void OnOk();
    void OnTrayIconSwitch();
    void OnDesignChosen();
    void ShowPreview();
    void ShowIcon(int control, UINT iconId);
    void OnDestroy();
    bool IpxConditionHolds() const;
    void ReleaseBitmaps();

    PreferenceNames m_names;
    Host* m_host = nullptr;
    HWND m_hWnd = nullptr;
    HINSTANCE m_hResources = nullptr;
    HINSTANCE m_hBitmaps = nullptr;
    bool m_bitmapsLoadedApart = false;
    HBITMAP m_previews[4] = {};  // designs 0, 1, 2, then the icon switched off
    HICON m_icons[2] = {};
    std::wstring m_serviceName;
    CNotifyList m_notifyList;
    CIconDesignList m_designList;
    CPreferencesHelp m_help;
    HANDLE m_map = nullptr;
    int m_platformId = VER_PLATFORM_WIN32_NT;
    unsigned m_major = 6;
    unsigned m_minor = 1;
    int m_generation = 1;
    int m_allowMonitoringInitial = 0;
    int m_allowMonitoring = 0;
    bool m_soundHidden = false;
    bool m_sharedCheckShown = true;
    bool m_sharedCheckDisabled = false;
    bool m_smartModel = false;
    bool m_sharedCheckAllowed = false;
    bool m_initialized = false;
    bool m_closedAsDuplicate = false;
    bool m_settingsRead = false;
};

}  // namespace zel
