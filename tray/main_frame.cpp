/*
 * Runs the hidden window behind one printer's notification-area icon. StartUp first decides
 * whether this process should run at all: another instance may be running, remove mode may be set,
 * or the printer may be gone or masked. It then reads settings, loads the resource libraries, adds
 * the icon, builds the pop-up menu and arms the timers. WindowProc routes messages to the frame
 * stored in the window's user data: owner-draw messages go to the extensions first, and everything
 * else goes to OnMessage and then DefWindowProc. Closing posts WM_CLOSE, whose default handling
 * destroys the window and leads to WM_DESTROY and the quit message.
 */
#include "tray/main_frame.h"

#include <cstdio>

#include "foundation/driver_data_file.h"
#include "foundation/driver_values.h"
#include "foundation/monitor_map.h"
#include "foundation/monitor_mask.h"
#include "foundation/module_location.h"
#include "foundation/printer_lists.h"
#include "foundation/printer_presence.h"
#include "foundation/program_start.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/spooler_info.h"
#include "foundation/text_direction.h"
#include "tray/notification_area.h"

namespace zel {
namespace {

// Longest tooltip: the record holds 128 characters with the terminating zero.
constexpr size_t kMaxTip = 127;
// Longest name or path the window keeps.
constexpr size_t kMaxText = 259;

}  // namespace

// Icons 0 to 2 are loaded; any other stored value, such as 5, falls back to the first.
int TrayIconIndex(DWORD stored) { return stored <= 2 ? static_cast<int>(stored) : 0; }

MainFrame::MainFrame(const TrayLog& log, std::wstring printerName, std::wstring portName,
                     std::wstring driverName, std::wstring modelId, bool remove, bool iconInstall)
    : m_log(log),
      m_printerName(std::move(printerName)),
      m_portName(std::move(portName)),
      m_driverName(std::move(driverName)),
      m_modelId(std::move(modelId)),
      m_remove(remove),
      m_iconInstall(iconInstall) {}

// User data is cleared first, so messages sent while the window is destroyed reach only
// DefWindowProc and not this frame; OnDestroy and PostQuitMessage therefore do not run from here.
MainFrame::~MainFrame() {
    if (m_window != nullptr) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    if (m_map != nullptr) CloseHandle(m_map);
    if (m_menuBar != nullptr) DestroyMenu(m_menuBar);
    for (HICON& icon : m_icons) {
        if (icon != nullptr) DestroyIcon(icon);
    }
    // The bitmap library is freed only when it is a separate library; otherwise it is the same
    // handle as m_resources, which is freed on the next line.
    if (m_bitmapsSeparate && m_bitmaps != nullptr) FreeLibrary(m_bitmaps);
    if (m_resources != nullptr) FreeLibrary(m_resources);
}

bool MainFrame::Create(HINSTANCE instance) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &MainFrame::WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kTrayWindowClass;
    // A second window in the same process finds the class already there.
    if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return false;
    }
    // this is passed as the creation parameter so that WindowProc can store it on WM_NCCREATE.
    m_window = CreateWindowExW(0, kTrayWindowClass, kTrayWindowTitle,
                               WS_MINIMIZE | WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (m_window == nullptr) return false;
    // The shell sends this to every top-level window when it starts again: the icon is then
    // added anew, or it would be lost until the program restarts.
    m_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    return true;
}

LRESULT CALLBACK MainFrame::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* frame = reinterpret_cast<MainFrame*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // m_window is still null while CreateWindowExW runs, so messages sent during creation are not
    // dispatched to the frame and go only to DefWindowProc.
    if (frame != nullptr && frame->m_window == window) {
        if (message == WM_DRAWITEM && frame->m_extensions &&
            frame->m_extensions->OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam))) {
            return TRUE;
        }
        if (message == WM_MEASUREITEM && frame->m_extensions &&
            frame->m_extensions->OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) {
            return TRUE;
        }
        // Messages the frame handles still reach DefWindowProc afterwards; for WM_CLOSE, that
        // default handling destroys the window.
        frame->OnMessage(message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void MainFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kTrayIconCallback: OnIconCallback(lParam); return;
        case kTrayReloadIcon: OnReloadIcon(); return;
        case WM_COMMAND: {
            const UINT id = LOWORD(wParam);
            // A failed start shows the matching message; other command identifiers are passed on
            // to the extensions.
            if (id == kCommandStatusWindow || id == kCommandPreferences) {
                if (!StartHostProgram(id == kCommandPreferences)) {
                    ShowMessage(id == kCommandPreferences ? m_preferencesFailed : m_statusFailed);
                }
            } else if (m_extensions) {
                m_extensions->OnCommand(id);
            }
            return;
        }
        case WM_TIMER: OnTimer(wParam); return;
        case WM_CLOSE: m_log.Line("WM_CLOSE"); return;
        case WM_DESTROY:
            m_log.Line("WM_DESTROY");
            // Waits for the utility before teardown and before the quit message that ends the
            // message loop.
            if (m_extensions) m_extensions->WaitForUtilityEnd();
            OnDestroy();
            PostQuitMessage(0);
            return;
        default:
            // The icon is added again only if it had been added before, so a shell restart never
            // adds an icon for a frame that never showed one.
            if (m_taskbarCreated != 0 && message == m_taskbarCreated && m_iconAdded) {
                m_log.Line("TaskbarCreated");
                CurrentNotificationArea().Add(m_notify);
            }
            return;
    }
}

// Returns kStartEnd to stop quietly, kStartRemoveIcon when the printer or its settings rule out an
// icon, and kStartRun to enter the message loop.
int MainFrame::StartUp() {
    m_caption = L"KAVRO Zelmon 3";
    m_statusFailed = L"\r\nUnable to open Printer Status window for this printer.";
    m_preferencesFailed = L"\r\nUnable to open Monitoring Preferences window for this printer.";
    m_noMemory = L"Insufficient memory.";
    m_noFile = L"Could not find specified file.";

    // Must come first, because it opens m_map, which the remove branch and the destructor use.
    if (DuplicationChk()) return kStartEnd;
    if (m_remove) {
        // In remove mode with no other instance running, this instance only clears its entry from
        // the map and ends.
        ClearMapWindow(m_map, m_printerName, m_portName, kAppTray);
        CloseHandle(m_map);
        m_map = nullptr;
        return kStartEnd;
    }
    if (!m_printerName.empty()) {
        // A spooler that does not answer says nothing about the printer: end without removing
        // the user's registration, which the next logon needs.
        const PrinterPresence presence = PrinterPresenceCheck().Check(m_printerName);
        if (presence == PrinterPresence::Unknown) {
            m_log.Line("Printer state unknown.");
            return kStartEnd;
        }
        if (presence == PrinterPresence::Missing || IsMonitorMasked(m_printerName)) {
            m_log.Line("Zel is invalid.");
            return kStartRemoveIcon;
        }
    }
    // A missing data file, a disabled icon setting or a missing resource library each end with
    // kStartRemoveIcon.
    const auto dataFile = GetProfilePath(m_driverName, m_modelId, m_printerName);
    if (!dataFile) return kStartRemoveIcon;
    m_datPath = *dataFile;
    m_log.Line(L"m_szDatPath", m_datPath.c_str());
    if (!LoadRegSet()) return kStartRemoveIcon;
    if (!LoadResDll()) return kStartRemoveIcon;

    TrayPrinter printer;
    printer.window = m_window;
    printer.printerName = m_printerName;
    printer.portName = m_portName;
    printer.driverName = m_driverName;
    printer.modelId = m_modelId;
    printer.dataFile = m_datPath;
    printer.log = &m_log;
    m_extensions = CreateTrayExtensions(printer);

    // SetUpIcon loads icons from m_bitmaps and BuildMenu loads the menu from m_resources, so both
    // must run before the libraries are freed below.
    if (!SetUpIcon(true)) return kStartEnd;
    if (!BuildMenu()) return kStartEnd;
    m_extensions->AddExMenu(m_menu, m_resources, m_bitmaps, m_rightToLeft);

    // Everything read from the libraries has been loaded by now. The handles are cleared so the
    // destructor does not free them again.
    if (m_bitmapsSeparate && m_bitmaps != nullptr) FreeLibrary(m_bitmaps);
    m_bitmaps = nullptr;
    m_bitmapsSeparate = false;
    FreeLibrary(m_resources);
    m_resources = nullptr;

    // TrayIconEndTime is the printer-check timer period in milliseconds; 0 or an absent value
    // means no such timer.
    m_printerCheckPeriod =
        GetPrivateProfileIntW(m_modelId.c_str(), L"TrayIconEndTime", 0, m_datPath.c_str());
    if (m_printerCheckPeriod != 0)
        SetTimer(m_window, kPrinterCheckTimer, m_printerCheckPeriod, nullptr);
    SetTimer(m_window, kMaskCheckTimer, kMaskCheckPeriod, nullptr);
    return kStartRun;
}

// Returns false only when this instance may show its icon. Any other result ends the instance: an
// unusable map shows the memory message, and a running instance is told to close in remove mode or
// to reload its icon otherwise. The map handle is closed either way.
bool MainFrame::DuplicationChk() {
    HWND other = nullptr;
    const int result =
        MultiExecuteCheck(m_printerName, m_portName, kAppTray, m_window, &other, &m_map);
    m_log.Line("MultiExecuteCheck", result);
    if (result == kMapMayShow) return false;
    if (result == kMapUnusable) {
        ShowMessage(m_noMemory);
        return true;
    }
    if (m_remove) {
        m_log.Line("Post WM_CLOSE");
        PostMessageW(other, WM_CLOSE, 0, 0);
    } else {
        PostMessageW(other, kTrayReloadIcon, 0, static_cast<LPARAM>(m_iconChoice));
    }
    CloseHandle(m_map);
    m_map = nullptr;
    return true;
}

bool MainFrame::LoadRegSet() {
    bool network = false;
    bool created = false;
    std::wstring keyPath;
    // A return of 0 means the user key path was found; otherwise m_userKey keeps its earlier
    // value.
    if (GetCurrentUserKey(m_printerName, m_portName, m_modelId, &network, &keyPath, &created) ==
        0) {
        m_userKey = keyPath;
    }
    RegistryKey key;
    // The user's key takes precedence, and the model section of the data file is read only when
    // that key is unknown or does not open. A TrayIconEnable that is 0 or absent in the source
    // used stops start-up.
    if (!m_userKey.empty() && key.Open(HKEY_CURRENT_USER, m_userKey, KEY_READ)) {
        m_iconChoice = key.QueryDword(layout::kTrayIconSelected, 0);
        if (key.QueryDword(layout::kTrayIconEnable, 0) == 0) return false;
    } else {
        m_iconChoice = GetPrivateProfileIntW(m_modelId.c_str(), layout::kTrayIconSelected, 0,
                                             m_datPath.c_str());
        if (GetPrivateProfileIntW(m_modelId.c_str(), layout::kTrayIconEnable, 0,
                                  m_datPath.c_str()) == 0) {
            return false;
        }
    }
    m_log.Line("TrayIconSelected", static_cast<int>(m_iconChoice));
    return GetResPathFromDataFile(m_driverName, m_modelId, m_printerName, &m_resPath);
}

bool MainFrame::LoadResDll() {
    // Loaded as a data file, so only its resources are mapped and none of its code runs.
    m_resources = LoadLibraryExW(m_resPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (m_resources == nullptr) {
        ShowMessage(m_noFile);
        return false;
    }
    const std::wstring bitmapPath = GetBmpDllPath(m_driverName, m_modelId, m_printerName);
    if (!bitmapPath.empty()) {
        m_bitmaps = LoadLibraryExW(bitmapPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    // The bitmap library is optional; without it, pictures and icons come from the resource
    // library. m_bitmapsSeparate records whether a second handle must be freed.
    m_bitmapsSeparate = m_bitmaps != nullptr;
    if (m_bitmaps == nullptr) m_bitmaps = m_resources;
    return true;
}

bool MainFrame::SetUpIcon(bool firstTime) {
    const std::wstring& tip = KeyName();
    // An over-long key name fails start-up instead of being cut.
    if (tip.size() > kMaxTip) {
        m_log.Line("Tooltip too long");
        return false;
    }
    if (firstTime) {
        m_notify = NOTIFYICONDATAW{};
        m_notify.cbSize = sizeof(m_notify);
        m_notify.hWnd = m_window;
        m_notify.uID = 0;
        m_notify.uFlags = NIF_TIP | NIF_ICON | NIF_MESSAGE;
        m_notify.uCallbackMessage = kTrayIconCallback;
        // Loads three 16-pixel icons from consecutive resource identifiers, matching
        // TrayIconIndex's range of 0 to 2.
        for (int i = 0; i < 3; ++i) {
            m_icons[i] = static_cast<HICON>(
                LoadImageW(m_bitmaps, MAKEINTRESOURCEW(kTrayIconFirst + i), IMAGE_ICON, 16, 16, 0));
        }
    }
    m_notify.hIcon = m_icons[TrayIconIndex(m_iconChoice)];
    wcsncpy(m_notify.szTip, tip.c_str(), kMaxTip);
    m_notify.szTip[kMaxTip] = L'\0';
    // Later calls only modify the existing icon. The first call adds it and records whether that
    // worked, so that the TaskbarCreated handling can add it again.
    if (!firstTime) return CurrentNotificationArea().Modify(m_notify);
    m_iconAdded = CurrentNotificationArea().Add(m_notify);
    return m_iconAdded;
}

bool MainFrame::BuildMenu() {
    m_menuBar = LoadMenuW(m_resources, MAKEINTRESOURCEW(kTrayMenu));
    if (m_menuBar == nullptr) return false;
    // The pop-up shown on right-click is the first submenu of the loaded menu; m_menuBar is kept
    // so it can be destroyed.
    m_menu = GetSubMenu(m_menuBar, 0);
    if (m_menu == nullptr) return false;
    wchar_t text[260] = {};
    GetMenuStringW(m_menu, kCommandPreferences, text, 260, MF_BYCOMMAND);
    // The text direction is judged from the translated text of the preferences item.
    m_rightToLeft = HasRightToLeftCharacter(text);
    m_log.Line("RtlReading", m_rightToLeft ? "TRUE" : "FALSE");

    UINT type = MFT_STRING | (m_rightToLeft ? (MFT_RIGHTORDER | MFT_RIGHTJUSTIFY) : 0);
    std::wstring name = KeyName();
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_ID | MIIM_TYPE | MIIM_STATE;
    item.fType = type;
    item.fState = MFS_DEFAULT;
    item.wID = kCommandStatusWindow;
    item.dwTypeData = &name[0];
    // Position 0 becomes the status-window command, labelled with the key name and shown as the
    // default item.
    SetMenuItemInfoW(m_menu, 0, TRUE, &item);
    // In right-to-left layout, the preferences item is set again with its own text so it gets the
    // same right-order type.
    if (m_rightToLeft) {
        MENUITEMINFOW preferences{};
        preferences.cbSize = sizeof(preferences);
        preferences.fMask = MIIM_TYPE;
        preferences.fType = type;
        preferences.dwTypeData = text;
        SetMenuItemInfoW(m_menu, kCommandPreferences, FALSE, &preferences);
    }
    return true;
}

void MainFrame::OnIconCallback(LPARAM mouseMessage) {
    if (mouseMessage == WM_LBUTTONDBLCLK) {
        // When ChkDelPrn returns 0, the program closes instead of opening the status window,
        // unless this is an icon-install run.
        if (m_iconInstall || ChkDelPrn() != 0) {
            PostMessageW(m_window, WM_COMMAND, kCommandStatusWindow, 0);
        } else {
            Close("Post WM_CLOSE(1)");
        }
    } else if (mouseMessage == WM_RBUTTONDOWN) {
        if (!m_iconInstall && ChkDelPrn() == 0) {
            Close("Post WM_CLOSE(2)");
            return;
        }
        // Bringing the window to the foreground before TrackPopupMenu, and posting WM_NULL after
        // it, lets the menu close when the user clicks elsewhere.
        SetForegroundWindow(m_window);
        SetFocus(m_window);
        // A right-click while Ctrl, Shift and Space are all held closes the program; the high bit
        // of GetKeyState means the key is down.
        if ((GetKeyState(VK_CONTROL) & 0x8000) && (GetKeyState(VK_SHIFT) & 0x8000) &&
            (GetKeyState(VK_SPACE) & 0x8000)) {
            Close("Post WM_CLOSE(3)");
            return;
        }
        POINT cursor{};
        GetCursorPos(&cursor);
        TrackPopupMenu(m_menu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_window, nullptr);
        PostMessageW(m_window, WM_NULL, 0, 0);
    }
}

// The lParam sent by another instance is not used. The choice is re-read from the user key and
// left unchanged when that key does not open.
void MainFrame::OnReloadIcon() {
    RegistryKey key;
    if (!m_userKey.empty() && key.Open(HKEY_CURRENT_USER, m_userKey, KEY_READ)) {
        m_iconChoice = key.QueryDword(layout::kTrayIconSelected, 0);
    }
    m_log.Line("Reload TrayIconSelected", static_cast<int>(m_iconChoice));
    SetUpIcon(false);
}

// Each value is written with its length, so printer "Lab" gives the line /P3 "Lab", and
// preferences adds /E. The program gets the file as "program" /FU "file". If the program fails to
// start, the file is deleted; otherwise it is left in place.
bool MainFrame::StartHostProgram(bool preferences) {
    const std::wstring program =
        GetDriverFilePath(L"ZL_RUN", L"ZLRUN.EXE", m_driverName, m_modelId, m_printerName);
    if (program.empty()) return false;
    if (!m_printerName.empty()) {
        // The port is refreshed from the spooler so the program gets the printer's current port.
        if (const auto info = ReadPrinterInfo(m_printerName)) m_portName = info->portName;
    }
    std::wstring text;
    for (const auto& [option, value] :
         {std::pair<const wchar_t*, const std::wstring*>{L"P", &m_printerName},
          {L"O", &m_portName},
          {L"M", &m_modelId}}) {
        text += L"/" + std::wstring(option) + std::to_wstring(value->size()) + L" \"" + *value +
                L"\"\n";
    }
    if (preferences) text += L"/E";
    const auto file = WriteParameterFile(text);
    if (!file) return false;
    const std::wstring commandLine = L"\"" + program + L"\" /FU \"" + *file + L"\"";
    m_log.Line(L"CMainFrame::StartExe : lpszCmdLine", commandLine.c_str());
    if (!StartProgram(commandLine)) {
        DeleteParameterFile(*file);
        return false;
    }
    return true;
}

void MainFrame::ShowMessage(const std::wstring& text) const {
    ShowMessageBox(m_window, text, m_caption, MB_OK);
}

// DefWindowProc's default WM_CLOSE handling then destroys the window, which leads to WM_DESTROY.
void MainFrame::Close(const char* reason) {
    m_log.Line(reason);
    PostMessageW(m_window, WM_CLOSE, 0, 0);
}

}  // namespace zel
