#include "foundation/shell_actions.h"

#include <shellapi.h>

#include <atomic>
#include <mutex>

#include "foundation/guarded_call.h"
#include "foundation/outside_library.h"

namespace zel {
namespace {

using HtmlHelpEntry = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// The help viewer's in-process server, its registered file first.
constexpr wchar_t kHelpViewerServerKey[] =
    L"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
constexpr wchar_t kHelpViewerFallback[] = L"hhctrl.ocx";
constexpr WORD kHtmlHelpOrdinal = 15;

std::wstring RegisteredHelpViewer() {
    wchar_t path[MAX_PATH] = {};
    // RegGetValueW wants the buffer's size in bytes, not characters: MAX_PATH wide characters is
    // twice MAX_PATH bytes.
    DWORD bytes = sizeof(path);
    if (RegGetValueW(HKEY_CLASSES_ROOT, kHelpViewerServerKey, nullptr,
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ, nullptr, path,
                     &bytes) != ERROR_SUCCESS) {
        // An empty answer makes HelpViewerEntry go straight to the fallback name.
        return std::wstring();
    }
    // Forces a terminator on the last character, so the string built from path always ends inside
    // the buffer.
    path[MAX_PATH - 1] = L'\0';
    return path;
}

// Loaded once per process and kept; after one failure every later call answers nothing.
HtmlHelpEntry HelpViewerEntry() {
    static std::once_flag once;
    static HtmlHelpEntry entry = nullptr;
    // Concurrent first callers wait for the one running the lambda. A lambda that returns early
    // leaves entry null, and that null is kept for every later call.
    std::call_once(once, [] {
        HMODULE viewer = nullptr;
        const std::wstring registered = RegisteredHelpViewer();
        if (!registered.empty()) viewer = LoadOutsideLibrary(registered);
        if (viewer == nullptr) viewer = LoadOutsideLibrary(kHelpViewerFallback);
        if (viewer == nullptr) return;
        // The module is never freed here, which keeps the entry valid for the rest of the process;
        // GetProcAddress gives null when no export has this ordinal.
        entry = reinterpret_cast<HtmlHelpEntry>(
            GetProcAddress(viewer, MAKEINTRESOURCEA(kHtmlHelpOrdinal)));
    });
    return entry;
}

class WindowsShellActions : public ShellActions {
  public:
    INT_PTR OpenAddress(HWND owner, const std::wstring& address) override {
        return reinterpret_cast<INT_PTR>(
            ShellExecuteW(owner, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    }

    INT_PTR OpenProgram(HWND owner, const std::wstring& program,
                        const std::wstring& parameters) override {
        // Empty parameters go to the shell as null rather than as an empty string.
        return reinterpret_cast<INT_PTR>(ShellExecuteW(
            owner, L"open", program.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
            nullptr, SW_SHOWNORMAL));
    }

    bool OpenPrinterQueue(HWND owner, const std::wstring& printerName) override {
        return SHInvokePrinterCommandW(owner, PRINTACTION_OPEN, printerName.c_str(), nullptr,
                                       TRUE) != FALSE;
    }

    HWND HtmlHelp(HWND caller, const std::wstring& file, UINT command, DWORD_PTR data) override {
        const HtmlHelpEntry entry = HelpViewerEntry();
        if (entry == nullptr) return nullptr;
        TraceScope scope(L"HtmlHelp");
        HWND answer = nullptr;
        GuardedVoidCall(scope, L"HtmlHelpW",
                        [&] { answer = entry(caller, file.c_str(), command, data); });
        return answer;
    }

    bool WinHelp(HWND owner, const std::wstring& file, UINT command, ULONG_PTR data) override {
        return WinHelpW(owner, file.c_str(), command, data) != FALSE;
    }
};

WindowsShellActions g_windows;
std::atomic<ShellActions*> g_standIn{nullptr};

}  // namespace

ShellActions& CurrentShellActions() {
    // Read once, so the null check and the returned reference use the same pointer.
    ShellActions* standIn = g_standIn;
    return standIn != nullptr ? *standIn : g_windows;
}

// Callers that already hold a reference from CurrentShellActions keep using the old object.
void SetShellActionsForTests(ShellActions* standIn) { g_standIn = standIn; }

}  // namespace zel
