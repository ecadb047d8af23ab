// The cartridge checks' tour for scripts/demo (a program, not a test). The status window watches
// the sample printer, whose third cartridge is not genuine: its cartridge button opens the
// cartridge information dialog, filled from the printer's replies (a picture is saved); then a
// print job waits for the cartridge check, which asks the printer and shows the warning about the
// cartridge (a second picture); the user prints anyway and the job goes on.
//
// The job's progress meter is a stand-in that reports the wait: the rest, from the window to the
// printer's replies and the dialogs of the resource library, is the library's own.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "api/exports.h"
#include "tests/wine/recording_seams.h"
#include "tests/wine/window_screenshot.h"
#include "window/detail.h"
#include "window/progress_meter_instance.h"
#include "window/status_window_messages.h"

namespace {

constexpr wchar_t kPrinter[] = L"KAVRO ZJ5000 series";
constexpr int kCartridgeInfoButton = 30600;
constexpr int kFirstDateCell = 30615;
constexpr int kWarningAccept = 32102;
constexpr DWORD kCartridgeCheckWait = 0x1;
constexpr DWORD kJobId = 7;
constexpr ULONGLONG kWaitMs = 30000;

template <typename Condition>
bool WaitUntil(Condition condition, const std::atomic<bool>& ended) {
    const ULONGLONG end = GetTickCount64() + kWaitMs;
    while (!ended && GetTickCount64() < end) {
        if (condition()) return true;
        Sleep(100);
    }
    return condition();
}

struct DialogSearch {
    int control;
    HWND found;
};

BOOL CALLBACK FindDialogWithControl(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<DialogSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        GetDlgItem(window, search->control) != nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of this process holding the control.
HWND FindDialog(int control) {
    DialogSearch search{control, nullptr};
    EnumWindows(FindDialogWithControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring Text(HWND dialog, int control) {
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, control, text, 256);
    return text;
}

void Picture(const std::wstring& folder, const wchar_t* name, const char* what) {
    Sleep(700);  // the dialog draws its controls
    const zeltest::WindowPicture picture = zeltest::CaptureWindow(GetDesktopWindow());
    const std::wstring path = folder + name;
    if (zeltest::WritePng(path, picture)) std::printf("  %-26s %ls\n", what, path.c_str());
    std::fflush(stdout);
}

// The cartridge button and its dialog, row by row.
bool ShowCartridgeInformation(HWND window, const std::wstring& folder,
                              const std::atomic<bool>& ended) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(kCartridgeInfoButton, BN_CLICKED), 0);
    HWND dialog = nullptr;
    if (!WaitUntil([&] { return (dialog = FindDialog(kFirstDateCell)) != nullptr; }, ended) ||
        !WaitUntil([&] { return !Text(dialog, kFirstDateCell).empty(); }, ended)) {
        std::printf("the cartridge information dialog did not fill\n");
        return false;
    }
    std::printf("the cartridge button: every cartridge's date, name, type and kind\n");
    for (int row = 0; row < 6; ++row) {
        const int first = kFirstDateCell + 5 * row;
        std::printf("  %-8ls %-10ls %-14ls %ls\n", Text(dialog, first).c_str(),
                    Text(dialog, first + 1).c_str(), Text(dialog, first + 3).c_str(),
                    Text(dialog, first + 4).c_str());
    }
    Picture(folder, L"cartridge-demo-1-information.png", "cartridge information");
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    WaitUntil([&] { return !IsWindow(dialog); }, ended);
    return true;
}

// The job waits for the cartridge check; the warning names the cartridge that is not genuine.
bool ShowCartridgeWarning(HWND window, const std::wstring& folder,
                          zeltest::RecordingProgressMeter* meter, const std::atomic<bool>& ended) {
    meter->SetWaitReasons(kCartridgeCheckWait);
    PostMessageW(window, zel::WM_PROGRESSIF_WAIT, 0, kJobId);
    HWND warning = nullptr;
    if (!WaitUntil([&] { return (warning = FindDialog(kWarningAccept)) != nullptr; }, ended)) {
        std::printf("no cartridge warning\n");
        return false;
    }
    wchar_t title[256] = {};
    GetWindowTextW(warning, title, 256);
    std::printf("a job waits for the cartridge check: \"%ls\"\n", title);
    Picture(folder, L"cartridge-demo-2-warning.png", "the warning");
    PostMessageW(warning, WM_COMMAND, MAKEWPARAM(kWarningAccept, BN_CLICKED), 0);
    const bool cleared = WaitUntil(
        [&] {
            DWORD reason = 0;
            return !meter->GetWaitReason(&reason);
        },
        ended);
    std::printf("%s\n",
                cleared ? "print anyway: the job goes on" : "the job still waits after the answer");
    return cleared;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zel_cartridge_demo.exe FOLDER\n");
        return 2;
    }
    std::wstring folder = argv[1];
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    zeltest::RecordingProgressMeter meter;
    zel::SetProgressMeterForTests(&meter);

    std::atomic<bool> ended{false};
    int failures = 0;
    std::thread tour([&] {
        HWND window = nullptr;
        WaitUntil(
            [&] {
                zel::CDetail* detail = zel::CurrentStatusWindow();
                window = detail != nullptr ? detail->Window() : nullptr;
                return window != nullptr && IsWindowVisible(window);
            },
            ended);
        if (window == nullptr) {
            std::printf("no status window\n");
            ++failures;
            return;
        }
        Sleep(1500);  // the window has read the printer's status and its inks
        if (!ShowCartridgeInformation(window, folder, ended)) ++failures;
        if (!ShowCartridgeWarning(window, folder, &meter, ended)) ++failures;
        std::fflush(stdout);
        // The tour is over: the status window ends as at a shutdown.
        SendMessageW(window, WM_ENDSESSION, TRUE, 0);
        PostThreadMessageW(GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0);
    });
    PrStartView(2, kPrinter, kPrinter, L"FILE:", L"ZJ5000", L"", L"", nullptr, 0);
    ended = true;
    tour.join();
    zel::SetProgressMeterForTests(nullptr);
    return failures == 0 ? 0 : 1;
}
