/*
 * Routes the dialog's three help paths (the Help button, F1 on a control, and a right click) to
 * one help file. Each path first resolves a control to a context through a table of id/context
 * pairs, then shows it. WinHelp gets the table itself for any non-".chm" file. The HTML viewer
 * instead opens a "ZelHH_Context" topic in a small window, which DefineContextWindow redefines
 * just before each topic opens. Initialize must precede any help call, and Uninitialize, which the
 * destructor also runs, returns the viewer's cookie.
 */
#include "prefs/preferences_help.h"

#include <htmlhelp.h>

#include <cwchar>

#include "foundation/driver_data_file.h"
#include "foundation/shell_actions.h"
#include "window/help_context.h"

namespace zel {
namespace {

// Group boxes are not in the table; a right click on a group's empty area falls back to these.
constexpr int kGroupNotifications = 220;
constexpr int kGroupTrayIcon = 221;

bool IsDialogButton(int id) { return id == IDOK || id == IDCANCEL || id == IDHELP; }

// Gives 0 for a null handle, which no table entry matches.
int ControlId(HWND control) { return control != nullptr ? GetDlgCtrlID(control) : 0; }

// False when the dialog has no such control, so a missing group never claims a click.
bool InsideControl(HWND dialog, int id, POINT screen) {
    HWND control = GetDlgItem(dialog, id);
    RECT rect{};
    return control != nullptr && GetWindowRect(control, &rect) && PtInRect(&rect, screen);
}

}  // namespace

// Id 100 is the dialog template itself; ids 222 and 223 also map to the tray icon topic.
const DWORD kPreferencesHelpIds[] = {
    100, kPreferencesHelpContext,  220, kNotificationHelpContext,  200, kNotificationHelpContext,
    201, kNotificationHelpContext, 202, kNotificationHelpContext,  203, kNotificationHelpContext,
    221, kTrayIconHelpContext,     204, kTrayIconHelpContext,      206, kTrayIconHelpContext,
    205, kTrayIconHelpContext,     207, kTrayIconHelpContext,      222, kTrayIconHelpContext,
    223, kTrayIconHelpContext,     208, kSharedPrinterHelpContext, 0,   0};

DWORD HelpContextOf(int controlId) { return HelpContextOf(kPreferencesHelpIds, controlId); }

// The scan stops at the first zero id, so an id of 0 always yields 0.
DWORD HelpContextOf(const DWORD* table, int controlId) {
    for (const DWORD* pair = table; pair[0] != 0; pair += 2) {
        if (pair[0] == static_cast<DWORD>(controlId)) return pair[1];
    }
    return 0;
}

std::wstring ContextTopic(const std::wstring& helpFile, DWORD context) {
    wchar_t page[32] = {};
    std::swprintf(page, 32, L"::HTML\\0X%04X.htm>", static_cast<unsigned>(context & 0xFFFF));
    return helpFile + page + kContextWindowType;
}

CPreferencesHelp::~CPreferencesHelp() { Uninitialize(); }

void CPreferencesHelp::Initialize(const std::wstring& helpFile) {
    m_helpFile = helpFile;
    m_html = IsHtmlHelpFile(helpFile);
    ShellActions& shell = CurrentShellActions();
    shell.HtmlHelp(nullptr, std::wstring(), HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&m_cookie));
    m_initialized = true;
    if (m_html) {
        shell.HtmlHelp(nullptr, m_helpFile, HH_GET_WIN_TYPE,
                       reinterpret_cast<DWORD_PTR>(&m_ownWindowType));
    }
}

// The flag makes a second call, such as the destructor's after an explicit one, do nothing.
void CPreferencesHelp::Uninitialize() {
    if (!m_initialized) return;
    m_initialized = false;
    CurrentShellActions().HtmlHelp(nullptr, std::wstring(), HH_UNINITIALIZE, m_cookie);
    m_cookie = 0;
    m_ownWindowType = nullptr;
}

// Re-registers the file's own window type from Initialize before showing the dialog's topic under
// the desktop window.
void CPreferencesHelp::OnHelpButton(HWND dialog) const {
    if (m_helpFile.empty()) return;
    ShellActions& shell = CurrentShellActions();
    if (!m_html) {
        shell.WinHelp(dialog, m_helpFile, HELP_CONTEXT, kPreferencesHelpContext);
        return;
    }
    if (m_ownWindowType != nullptr) {
        shell.HtmlHelp(nullptr, std::wstring(), HH_SET_WIN_TYPE,
                       reinterpret_cast<DWORD_PTR>(m_ownWindowType));
    }
    shell.HtmlHelp(GetDesktopWindow(), m_helpFile, HH_HELP_CONTEXT, kPreferencesHelpContext);
}

// Defines a quarter-screen tool window at the cursor, flipped left or up when it would pass an
// edge. On a 1920×1080 screen the window is 480×270, and a cursor at x=1700 overruns (1700+480 >
// 1920), so it spans 1220 to 1700.
void CPreferencesHelp::DefineContextWindow() const {
    POINT mouse{};
    GetCursorPos(&mouse);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int width = screenWidth / 4;
    const int height = screenHeight / 4;
    HH_WINTYPE type{};
    type.cbStruct = sizeof(type);
    type.fUniCodeStrings = TRUE;
    type.pszType = kContextWindowType;
    type.fsValidMembers = HHWIN_PARAM_PROPERTIES | HHWIN_PARAM_EXSTYLES | HHWIN_PARAM_RECT |
                          HHWIN_PARAM_SHOWSTATE | HHWIN_PARAM_TB_FLAGS | HHWIN_PARAM_TABORDER;
    type.dwExStyles = WS_EX_TOOLWINDOW;
    type.nShowState = SW_RESTORE;
    type.fsToolBarFlags = 0;
    for (int tab = 0; tab <= HH_MAX_TABS; ++tab) {
        type.tabOrder[tab] = static_cast<BYTE>(tab >= 5 && tab <= 10 ? 255 : tab);
    }
    type.rcWindowPos.left = mouse.x + width > screenWidth ? mouse.x - width : mouse.x;
    type.rcWindowPos.top = mouse.y + height > screenHeight ? mouse.y - height : mouse.y;
    type.rcWindowPos.right = type.rcWindowPos.left + width;
    type.rcWindowPos.bottom = type.rcWindowPos.top + height;
    CurrentShellActions().HtmlHelp(nullptr, std::wstring(), HH_SET_WIN_TYPE,
                                   reinterpret_cast<DWORD_PTR>(&type));
}

// With a ".chm" file, the window type is defined again before every topic, so its position follows
// the current cursor.
void CPreferencesHelp::OpenContext(HWND dialog, DWORD context) const {
    if (m_helpFile.empty()) return;
    if (!m_html) {
        CurrentShellActions().WinHelp(dialog, m_helpFile, HELP_CONTEXTPOPUP, context);
        return;
    }
    DefineContextWindow();
    CurrentShellActions().HtmlHelp(GetDesktopWindow(), ContextTopic(m_helpFile, context),
                                   HH_DISPLAY_TOPIC, 0);
}

// Help for menus is ignored; iCtrlId is preferred, and the handle's id is the fallback.
void CPreferencesHelp::OnHelp(HWND dialog, const HELPINFO& info) const {
    if (m_helpFile.empty() || info.iContextType != HELPINFO_WINDOW) return;
    HWND control = static_cast<HWND>(info.hItemHandle);
    const int id = info.iCtrlId != 0 ? info.iCtrlId : ControlId(control);
    if (!m_html) {
        CurrentShellActions().WinHelp(control, m_helpFile, HELP_WM_HELP,
                                      reinterpret_cast<ULONG_PTR>(m_ids));
        return;
    }
    // The dialog itself always gets the main topic. OK, Cancel and Help are not listed, so they
    // reach the viewer's own pop-up help, and other unlisted controls get nothing.
    const DWORD context = control == dialog ? kPreferencesHelpContext : HelpContextOf(m_ids, id);
    if (context != 0) {
        OpenContext(dialog, context);
    } else if (IsDialogButton(id)) {
        CurrentShellActions().HtmlHelp(control, m_helpFile, HH_TP_HELP_WM_HELP,
                                       reinterpret_cast<DWORD_PTR>(m_ids));
    }
}

// TPM_RETURNCMD returns the picked id, or 0 when dismissed, and TPM_NONOTIFY keeps the pick from
// reaching the dialog as WM_COMMAND.
bool CPreferencesHelp::PickWhatsThis(HWND dialog, POINT screen, HINSTANCE resources) const {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return false;
    std::wstring text = LoadResourceString(resources, kWhatsThisText);
    if (text.empty()) text = L"What's This?";
    AppendMenuW(menu, MF_STRING, kWhatsThisCommand, text.c_str());
    const UINT picked = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
        screen.x, screen.y, 0, dialog, nullptr));
    DestroyMenu(menu);
    return picked == kWhatsThisCommand;
}

void CPreferencesHelp::OnContextMenu(HWND dialog, HWND clicked, POINT screen,
                                     HINSTANCE resources) const {
    if (m_helpFile.empty()) return;
    // The click's own control: disabled and static controls do not take the message themselves.
    HWND control = clicked;
    // Disabled children are still found here because only invisible ones are skipped.
    if (control == dialog) {
        POINT client = screen;
        ScreenToClient(dialog, &client);
        HWND child = ChildWindowFromPointEx(dialog, client, CWP_SKIPINVISIBLE);
        if (child != nullptr) control = child;
    }
    if (!m_html) {
        CurrentShellActions().WinHelp(control, m_helpFile, HELP_CONTEXTMENU,
                                      reinterpret_cast<ULONG_PTR>(m_ids));
        return;
    }
    const int id = control != dialog ? ControlId(control) : 0;
    DWORD context = id != 0 ? HelpContextOf(m_ids, id) : 0;
    // For example, a click in the notifications group's blank space resolves to
    // kNotificationHelpContext.
    if (context == 0 && !IsDialogButton(id)) {
        if (InsideControl(dialog, kGroupNotifications, screen)) {
            context = kNotificationHelpContext;
        } else if (InsideControl(dialog, kGroupTrayIcon, screen)) {
            context = kTrayIconHelpContext;
        }
    }
    // With no topic to offer, the menu is not shown at all.
    if (context == 0 && !IsDialogButton(id)) return;
    if (!PickWhatsThis(dialog, screen, resources)) return;
    if (context != 0) {
        OpenContext(dialog, context);
    } else {
        CurrentShellActions().HtmlHelp(control, m_helpFile, HH_TP_HELP_CONTEXTMENU,
                                       reinterpret_cast<DWORD_PTR>(m_ids));
    }
}

}  // namespace zel
