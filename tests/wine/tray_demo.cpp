// The tray program's tour for scripts/demo, inside Wine's own desktop: the printer's tray program
// is started as the monitor library starts it, its icon shows in the task bar's notification
// area, its menu opens on the icon, the printer's item opens the status window through the host
// program, the preferences item opens the monitoring preferences, where a person's keys switch a
// notification on and choose another icon design, which the icon then shows; masking the printer
// takes the icon away. Each step is saved as a picture.
//   zel_tray_demo.exe FOLDER
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <functional>
#include <string>

#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "prefs/tray_icon_start.h"
#include "tests/wine/window_screenshot.h"
#include "tray/main_frame.h"

namespace {

constexpr wchar_t kPrinter[] = L"KAVRO ZJ5000 series";
constexpr UINT kIconCallback = WM_USER + 100;
constexpr UINT kCommandStatusWindow = 900;
constexpr UINT kCommandPreferences = 901;
constexpr int kNotificationList = 200;
constexpr int kIconDesignList = 205;

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 100) {
        if (done()) return true;
        Sleep(100);
    }
    return done();
}

HWND TrayWindow() { return FindWindowW(zel::kTrayWindowClass, zel::kTrayWindowTitle); }

HWND VisibleMenu() {
    HWND menu = FindWindowW(L"#32768", nullptr);
    return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
}

// The status window the host program opened: a visible top-level window whose title names the
// printer, other than the tray program's.
BOOL CALLBACK FindStatusWindow(HWND window, LPARAM data) {
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && std::wstring(title).find(kPrinter) != std::wstring::npos &&
        window != TrayWindow()) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

HWND StatusWindow() {
    HWND found = nullptr;
    EnumWindows(FindStatusWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The monitoring preferences the host program opened for the printer.
BOOL CALLBACK FindPreferences(HWND window, LPARAM data) {
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    const std::wstring text(title);
    if (IsWindowVisible(window) && text.find(L"Preferences") != std::wstring::npos &&
        text.find(kPrinter) != std::wstring::npos) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

HWND Preferences() {
    HWND found = nullptr;
    EnumWindows(FindPreferences, reinterpret_cast<LPARAM>(&found));
    return found;
}

void PressKey(WORD key) {
    INPUT strokes[2] = {};
    strokes[0].type = INPUT_KEYBOARD;
    strokes[0].ki.wVk = key;
    strokes[1].type = INPUT_KEYBOARD;
    strokes[1].ki.wVk = key;
    strokes[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, strokes, sizeof(INPUT));
    Sleep(300);
}

// The lower right part of the screen, where the task bar's notification area and the tray menu
// are, so that both are large enough to read.
zeltest::WindowPicture LowerRight(int width, int height) {
    const zeltest::WindowPicture screen = zeltest::CaptureWindow(GetDesktopWindow());
    zeltest::WindowPicture part;
    if (screen.width < width || screen.height < height) return screen;
    part.width = width;
    part.height = height;
    for (int y = screen.height - height; y < screen.height; ++y) {
        const uint32_t* row = screen.pixels.data() + static_cast<size_t>(y) * screen.width;
        part.pixels.insert(part.pixels.end(), row + screen.width - width, row + screen.width);
    }
    return part;
}

// A picture made larger pixel by pixel, so that a 16-pixel icon can be told apart.
zeltest::WindowPicture Enlarged(const zeltest::WindowPicture& picture, int factor) {
    zeltest::WindowPicture large;
    large.width = picture.width * factor;
    large.height = picture.height * factor;
    large.pixels.resize(static_cast<size_t>(large.width) * large.height);
    for (int y = 0; y < large.height; ++y) {
        for (int x = 0; x < large.width; ++x) {
            large.pixels[static_cast<size_t>(y) * large.width + x] =
                picture.pixels[static_cast<size_t>(y / factor) * picture.width + x / factor];
        }
    }
    return large;
}

void Save(const std::wstring& folder, const wchar_t* name, const char* what,
          const zeltest::WindowPicture& picture) {
    const std::wstring path = folder + name;
    if (zeltest::WritePng(path, picture)) {
        std::printf("  %-22s %ls\n", what, path.c_str());
        std::fflush(stdout);
    }
}

void SetMask(DWORD value) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, &defaults)) return;
    SetPrinterDataW(printer, const_cast<wchar_t*>(zel::layout::kMonitorMaskValue), REG_DWORD,
                    reinterpret_cast<BYTE*>(&value), sizeof(value));
    ClosePrinter(printer);
}

int Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    if (HWND tray = TrayWindow()) PostMessageW(tray, WM_CLOSE, 0, 0);
    SetMask(0);
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zel_tray_demo.exe FOLDER\n");
        return 2;
    }
    std::wstring folder = argv[1];
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';

    // The user wants the icon, in its first design.
    const std::wstring userKey = zel::CreateMonitoringReg(kPrinter);
    zel::RegistryKey user(HKEY_CURRENT_USER, userKey, false, KEY_ALL_ACCESS);
    user.SetDword(zel::layout::kTrayIconEnable, 1);
    user.SetDword(zel::layout::kTrayIconSelected, 0);
    zel::RegistryKey(HKEY_CURRENT_USER, userKey + L"\\" + zel::layout::kNotifyKey, true)
        .SetDword(L"501", 0);
    SetMask(0);
    // The host program the menu starts opens the preferences, not only records them.
    SetEnvironmentVariableW(L"ZEL_HOST_PREFERENCES", L"1");

    if (!zel::StartTrayIconExe(true, kPrinter, kPrinter, L"FILE:", L"ZJ5000")) {
        return Fail("the tray program could not start");
    }
    if (!WaitFor([] { return TrayWindow() != nullptr; }, 20000)) {
        return Fail("the tray program did not come up");
    }
    Sleep(1500);
    Save(folder, L"tray-demo-1-icon.png", "icon", Enlarged(LowerRight(200, 48), 3));

    // The right button on the icon: the cursor stands where the notification area is.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    SetCursorPos(screenWidth - 60, screenHeight - 40);
    PostMessageW(TrayWindow(), kIconCallback, 0, WM_RBUTTONDOWN);
    if (!WaitFor([] { return VisibleMenu() != nullptr; }, 10000)) return Fail("no tray menu");
    Sleep(600);
    Save(folder, L"tray-demo-2-menu.png", "menu", LowerRight(480, 320));
    PostMessageW(VisibleMenu(), WM_KEYDOWN, VK_ESCAPE, 0);
    WaitFor([] { return VisibleMenu() == nullptr; }, 5000);

    // The printer's item, as picked from the menu: the host program opens the status window.
    PostMessageW(TrayWindow(), WM_COMMAND, kCommandStatusWindow, 0);
    if (!WaitFor([] { return StatusWindow() != nullptr; }, 30000)) {
        return Fail("the status window did not open from the menu");
    }
    Sleep(4000);
    Save(folder, L"tray-demo-3-status-window.png", "status window",
         zeltest::CaptureWindow(GetDesktopWindow()));
    PostMessageW(StatusWindow(), WM_CLOSE, 0, 0);
    WaitFor([] { return StatusWindow() == nullptr; }, 10000);

    // The preferences item: from the keyboard, the last notification (the ink absorber) is switched
    // on and the next icon design chosen; then OK.
    PostMessageW(TrayWindow(), WM_COMMAND, kCommandPreferences, 0);
    if (!WaitFor([] { return Preferences() != nullptr; }, 30000)) {
        return Fail("the preferences did not open from the menu");
    }
    const HWND preferences = Preferences();
    Sleep(1500);
    SetForegroundWindow(preferences);
    SendMessageW(preferences, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(GetDlgItem(preferences, kNotificationList)), TRUE);
    PressKey(VK_END);
    PressKey(VK_SPACE);
    SendMessageW(preferences, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(GetDlgItem(preferences, kIconDesignList)), TRUE);
    PressKey(VK_RIGHT);
    Sleep(800);
    Save(folder, L"tray-demo-4-preferences.png", "preferences changed",
         zeltest::CaptureWindow(preferences));
    PostMessageW(preferences, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(preferences, IDOK)));
    if (!WaitFor([] { return Preferences() == nullptr; }, 15000)) {
        return Fail("the preferences did not close on OK");
    }
    const DWORD design = zel::RegistryKey(HKEY_CURRENT_USER, userKey, false, KEY_READ)
                             .QueryDword(zel::layout::kTrayIconSelected, 99);
    const DWORD absorber =
        zel::RegistryKey(HKEY_CURRENT_USER, userKey + L"\\" + zel::layout::kNotifyKey, false,
                         KEY_READ)
            .QueryDword(L"501", 99);
    std::printf("  stored: icon design %lu, ink absorber notification %lu\n",
                static_cast<unsigned long>(design), static_cast<unsigned long>(absorber));
    // OK starts the tray program again, which has the running one show the new design.
    Sleep(3000);
    Save(folder, L"tray-demo-5-new-icon.png", "new icon design", Enlarged(LowerRight(200, 48), 3));
    if (design != 1 || absorber != 1) return Fail("the preferences did not store the changes");

    // Masking the printer ends the program within its mask check; the icon goes.
    SetMask(1);
    const bool ended = WaitFor([] { return TrayWindow() == nullptr; }, 15000);
    Sleep(800);
    Save(folder, L"tray-demo-6-masked.png", "icon gone (masked)", Enlarged(LowerRight(200, 48), 3));
    SetMask(0);
    if (!ended) return Fail("the masked printer's tray program did not end");
    std::printf("the tray program ended when the printer was masked\n");
    return 0;
}
