// The tray program's hidden main window: the printer's notification-area icon and its pop-up
// menu, the mask and printer checks on timers, the start of the host program for the status
// window and the preferences, and the clean-up when the printer is gone.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "foundation/tray_log.h"
#include "tray/tray_extensions.h"

namespace zel {

constexpr wchar_t kTrayWindowClass[] = L"TrayIconWClass";
constexpr wchar_t kTrayWindowTitle[] = L"ZEL3 TrayIcon";
constexpr UINT kTrayIconCallback = WM_USER + 100;
constexpr UINT kTrayReloadIcon = WM_USER + 200;
constexpr UINT kCommandStatusWindow = 900;
constexpr UINT kCommandPreferences = 901;
constexpr UINT kTrayMenu = 801;
constexpr UINT kTrayIconFirst = 700;  // 700, 701, 702
constexpr UINT_PTR kPrinterCheckTimer = 2;
constexpr UINT_PTR kMaskCheckTimer = 4;
constexpr UINT kMaskCheckPeriod = 3000;

// Results of StartUp.
constexpr int kStartRun = 1;
constexpr int kStartEnd = 0;
constexpr int kStartRemoveIcon = -1;

// The icon of a stored "TrayIconSelected": 0, 1 or 2; any other value shows the first icon.
int TrayIconIndex(DWORD stored);

class MainFrame {
  public:
    MainFrame(const TrayLog& log, std::wstring printerName, std::wstring portName,
              std::wstring driverName, std::wstring modelId, bool remove, bool iconInstall);
    ~MainFrame();
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    // Registers the class and creates the hidden window; false when it cannot.
    bool Create(HINSTANCE instance);
    HWND Window() const { return m_window; }
    int StartUp();
    // Turns "TrayIconEnable" off in the printer's user key.
    void DisableIconReg();

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool DuplicationChk();
    bool LoadRegSet();
    bool LoadResDll();
    bool SetUpIcon(bool firstTime);
    bool BuildMenu();
    void OnIconCallback(LPARAM mouseMessage);
    void OnReloadIcon();
    bool StartHostProgram(bool preferences);
    void OnTimer(UINT_PTR id);
    // 1: the printer exists (or the spooler could not tell, or a utility call runs); 0: it was
    // gone and its traces were removed.
    int ChkDelPrn();
    void OnDestroy();
    void ShowMessage(const std::wstring& text) const;
    void Close(const char* reason);

    // The printer name, or the port name when there is none.
    const std::wstring& KeyName() const {
        return m_printerName.empty() ? m_portName : m_printerName;
    }
    bool Network() const { return m_printerName.empty(); }

    const TrayLog& m_log;
    HWND m_window = nullptr;
    HMENU m_menuBar = nullptr;
    HMENU m_menu = nullptr;
    NOTIFYICONDATAW m_notify{};
    bool m_iconAdded = false;
    UINT m_taskbarCreated = 0;

    std::wstring m_printerName, m_portName, m_driverName, m_modelId;
    std::wstring m_userKey;
    std::wstring m_datPath, m_resPath;
    std::wstring m_caption, m_statusFailed, m_preferencesFailed, m_noMemory, m_noFile;
    HMODULE m_resources = nullptr;
    HMODULE m_bitmaps = nullptr;
    bool m_bitmapsSeparate = false;
    HICON m_icons[3] = {};
    DWORD m_iconChoice = 0;
    bool m_remove = false;
    bool m_iconInstall = false;
    HANDLE m_map = nullptr;
    UINT m_printerCheckPeriod = 0;
    bool m_rightToLeft = false;
    std::unique_ptr<TrayExtensions> m_extensions;
};

}  // namespace zel
