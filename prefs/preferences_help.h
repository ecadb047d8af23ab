// Help for the monitoring preferences: the Help button, F1 on a control and the "What's This?"
// menu of a right click, each opening the control's topic in the HTML help viewer (a ".chm" help
// file) or WinHelp (any other). The viewer is reached through the shell actions.
#pragma once

#include <windows.h>

#include <string>

struct tagHH_WINTYPE;

namespace zel {

constexpr DWORD kPreferencesHelpContext = 0x3000;
constexpr DWORD kNotificationHelpContext = 0x3005;
constexpr DWORD kTrayIconHelpContext = 0x3010;
constexpr DWORD kSharedPrinterHelpContext = 0x3015;
constexpr UINT kWhatsThisCommand = 243;
constexpr UINT kWhatsThisText = 244;
constexpr wchar_t kContextWindowType[] = L"ZelHH_Context";

// Control and context pairs, ended by two zeros: the table WinHelp and the viewer take.
extern const DWORD kPreferencesHelpIds[];

// The context of a control; 0 when the table does not list it.
DWORD HelpContextOf(int controlId);
DWORD HelpContextOf(const DWORD* table, int controlId);

// The viewer's topic of a context: "<file>::HTML\0X<4 hex digits>.htm>ZelHH_Context".
std::wstring ContextTopic(const std::wstring& helpFile, DWORD context);

class CPreferencesHelp {
  public:
    CPreferencesHelp() = default;
    ~CPreferencesHelp();
    CPreferencesHelp(const CPreferencesHelp&) = delete;
    CPreferencesHelp& operator=(const CPreferencesHelp&) = delete;

    // Starts the viewer (keeping its cookie) and, for a ".chm" file, asks for the file's own
    // window type.
    void Initialize(const std::wstring& helpFile);
    // Gives the cookie back.
    void Uninitialize();

    // The Help button: the file's own window type, then the dialog's topic.
    void OnHelpButton(HWND dialog) const;
    // F1: the control's topic; OK, Cancel and Help the viewer's pop-up help for the table.
    void OnHelp(HWND dialog, const HELPINFO& info) const;
    // A right click at a screen point: the "What's This?" menu and, when picked, the topic.
    void OnContextMenu(HWND dialog, HWND clicked, POINT screen, HINSTANCE resources) const;

    // A page with more controls hands over its own table (kept, not copied).
    void UseTable(const DWORD* table) { m_ids = table; }

    const std::wstring& HelpFile() const { return m_helpFile; }
    bool IsHtmlHelp() const { return m_html; }

  private:
    void OpenContext(HWND dialog, DWORD context) const;
    void DefineContextWindow() const;
    bool PickWhatsThis(HWND dialog, POINT screen, HINSTANCE resources) const;

    std::wstring m_helpFile;
    bool m_html = false;
    bool m_initialized = false;
    DWORD_PTR m_cookie = 0;
    const tagHH_WINTYPE* m_ownWindowType = nullptr;
    const DWORD* m_ids = kPreferencesHelpIds;
};

}  // namespace zel
