// The ink order notice's tour for scripts/demo (a program, not a test). The status window
// watches the sample printer while its light cyan ink drains: below the first threshold the
// window starts the ink-order program, whose notice opens with its message, meters and buttons
// (a picture is saved); where to buy opens the shop (recorded, not opened), remind me later
// defers the notice, and below the second threshold it opens again (a second picture), then
// cancel switches the notices off.
//
// The notice runs in the driver's ink-order program only ("DepExe"): for the tour the install
// data names this program, which, started with "/FU", plays the ink-order program, with the
// shell and the confirmation recorded into a log the tour reads back.
#include <windows.h>
#include <winspool.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/exports.h"
#include "foundation/message_boxes.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/shell_actions.h"
#include "foundation/text_convert.h"
#include "tests/wine/window_screenshot.h"
#include "window/detail.h"

namespace {

// The sample printer the tour watches; the install data, the registry key and the status window
// are all looked up by this name.
constexpr wchar_t kPrinter[] = L"KAVRO ZJ5000 series";
// Button identifiers on the notice; FindNotice recognizes a notice window by the presence of the
// kWhereToBuy control.
constexpr int kWhereToBuy = 31020;
constexpr int kRemindMeLater = 31021;
constexpr int kCancel = 31023;
// Upper bound for each wait for a notice, since the status window starts the ink-order program
// only after its levels have drained past a threshold.
constexpr ULONGLONG kWaitMs = 40000;

// Path of this executable, written into the install data so the status window starts this program
// as the ink-order program.
std::wstring OwnProgram() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Both the tour and the child process it triggers compute this same temp-folder path, so the
// child's entries can be read back by the parent.
std::wstring LogPath() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"zel-ink-order-demo.log";
}

// Each call opens, appends one UTF-8 line and closes the file, so the entry is on disk at once for
// the other process to poll.
void AppendLog(const std::wstring& line) {
    std::ofstream(LogPath().c_str(), std::ios::binary | std::ios::app) << zel::ToUtf8(line) << "\n";
}

// Returns the whole log as raw bytes, or an empty string while the file does not exist yet.
std::string ReadLog() {
    std::ifstream file(LogPath().c_str(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The shell and the confirmation box of the ink-order program's process, written to the log.
class LoggingShell : public zel::ShellActions {
  public:
    INT_PTR OpenAddress(HWND, const std::wstring& address) override {
        AppendLog(L"open address: " + address);
        return 33;
    }
    INT_PTR OpenProgram(HWND, const std::wstring&, const std::wstring&) override { return 33; }
    bool OpenPrinterQueue(HWND, const std::wstring&) override { return true; }
    HWND HtmlHelp(HWND, const std::wstring&, UINT, DWORD_PTR) override { return nullptr; }
    bool WinHelp(HWND, const std::wstring&, UINT, ULONG_PTR) override { return true; }
};

class ConfirmingBoxes : public zel::MessageBoxes {
  public:
    int Show(HWND, const std::wstring& text, const std::wstring& caption, UINT) override {
        AppendLog(L"asked: " + caption + L": " + text);
        return IDOK;
    }
};

// Started by the status window with "/FU" and the option file: the ink-order program's part.
int PlayInkOrderProgram(const std::wstring& commandLine) {
    // The option file's path is the first quoted string after "/FU"; without "/FU" or a closing
    // quote the program returns 1.
    const size_t option = commandLine.find(L"/FU");
    const size_t open = commandLine.find(L'"', option);
    const size_t close = commandLine.find(L'"', open + 1);
    if (option == std::wstring::npos || close == std::wstring::npos) return 1;
    const std::wstring file = commandLine.substr(open + 1, close - open - 1);
    std::ifstream in(file.c_str(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    in.close();
    // The option file is removed once read, so each start consumes its own file.
    DeleteFileW(file.c_str());
    const std::string raw = bytes.str();
    // The bytes are taken as UTF-16 text; an odd trailing byte is dropped by the division.
    std::wstring text(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / sizeof(wchar_t));
    // Cuts the text at its first null character, so any padding after the options is ignored.
    text = text.c_str();
    std::map<std::wstring, std::wstring> options;
    std::wstringstream lines(text);
    // Each line holds "/NAME \"VALUE\""; for ` /T "AUTO20"` the name runs from after the slash to
    // the first blank ("T") and the value lies between the first two quotes ("AUTO20"). Lines
    // without a slash or a closing quote are skipped.
    for (std::wstring line; std::getline(lines, line);) {
        const size_t slash = line.find(L'/');
        const size_t quote = line.find(L'"');
        const size_t end = quote == std::wstring::npos ? quote : line.find(L'"', quote + 1);
        if (slash == std::wstring::npos || end == std::wstring::npos) continue;
        const size_t nameEnd = line.find(L' ', slash);
        options[line.substr(slash + 1, nameEnd - slash - 1)] =
            line.substr(quote + 1, end - quote - 1);
    }
    AppendLog(L"ink-order program started: mode " + options[L"T"] + L", levels " + options[L"L"]);
    LoggingShell shell;
    ConfirmingBoxes boxes;
    // The recording seams stay installed for the whole PrMeridoPopUp call, so the notice's shop
    // opening and its confirmation go to the log instead of the desktop; they are removed
    // afterwards.
    zel::SetShellActionsForTests(&shell);
    zel::SetMessageBoxesForTests(&boxes);
    // The pointers refer to strings held in the options map, which outlives the call.
    const InkOrderArgs args{options[L"T"].c_str(), options[L"L"].c_str(), options[L"N"].c_str(),
                            options[L"IC"].c_str()};
    PrMeridoPopUp(options[L"P"].c_str(), options[L"D"].c_str(), options[L"O"].c_str(),
                  options[L"M"].c_str(), &args);
    zel::SetMessageBoxesForTests(nullptr);
    zel::SetShellActionsForTests(nullptr);
    return 0;
}

struct NoticeSearch {
    DWORD ownProcess;
    HWND found;
};

// Matches a visible window of another process that has the where-to-buy control; returning FALSE
// stops EnumWindows at the first match.
BOOL CALLBACK FindNotice(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<NoticeSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->ownProcess && IsWindowVisible(window) &&
        GetDlgItem(window, kWhereToBuy) != nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Polls every 100 ms and gives up once kWaitMs has passed or once the status window has returned,
// which sets ended.
HWND WaitForNotice(const std::atomic<bool>& ended) {
    const ULONGLONG end = GetTickCount64() + kWaitMs;
    while (!ended && GetTickCount64() < end) {
        NoticeSearch search{GetCurrentProcessId(), nullptr};
        EnumWindows(FindNotice, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        Sleep(100);
    }
    return nullptr;
}

// Polls the shared log for up to ten seconds until the text appears.
bool WaitForLog(const std::string& text) {
    const ULONGLONG end = GetTickCount64() + 10000;
    while (GetTickCount64() < end) {
        if (ReadLog().find(text) != std::string::npos) return true;
        Sleep(100);
    }
    return false;
}

// True once the window is destroyed, checked every 100 ms for up to ten seconds.
bool WaitForGone(HWND window) {
    const ULONGLONG end = GetTickCount64() + 10000;
    while (GetTickCount64() < end && IsWindow(window)) Sleep(100);
    return !IsWindow(window);
}

// The whole desktop is captured because the notice belongs to the child process; the path is
// printed only when the PNG was written.
void Picture(const std::wstring& folder, const wchar_t* name, const char* what) {
    Sleep(700);  // the notice draws its meters
    const zeltest::WindowPicture picture = zeltest::CaptureWindow(GetDesktopWindow());
    const std::wstring path = folder + name;
    if (zeltest::WritePng(path, picture)) std::printf("  %-26s %ls\n", what, path.c_str());
    std::fflush(stdout);
}

// The installed install data with this program as the ink-order program, polled every second.
class TourInstallData {
  public:
    // Finds the installed driver's data file through DRIVER_INFO_2 and takes ZJINST.DAT from the
    // same folder. The first GetPrinterDriverW call only sizes the buffer. If the printer cannot
    // be opened, m_path stays empty and nothing is restored later.
    TourInstallData() {
        DWORD needed = 0;
        HANDLE printer = nullptr;
        if (!OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr)) return;
        GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
        std::vector<BYTE> buffer(needed + 1);
        if (GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) {
            const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
            std::wstring folder = info->pDataFile;
            m_path = folder.substr(0, folder.find_last_of(L'\\')) + L"\\ZJINST.DAT";
        }
        ClosePrinter(printer);
        std::ifstream in(m_path.c_str(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        m_original = text.str();
        std::string changed = m_original;
        // Only the first occurrence of each text is replaced; if it is absent the install data
        // stays as it was.
        Replace(&changed, "C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000\\ZLORDER.EXE",
                zel::ToUtf8(OwnProgram()));
        Replace(&changed, "\"LocalMonitoringTimer\",\"5\"", "\"LocalMonitoringTimer\",\"1\"");
        std::ofstream(m_path.c_str(), std::ios::binary | std::ios::trunc) << changed;
    }
    // Writes back the bytes read at construction, undoing both replacements.
    ~TourInstallData() {
        if (!m_path.empty()) {
            std::ofstream(m_path.c_str(), std::ios::binary | std::ios::trunc) << m_original;
        }
    }

  private:
    static void Replace(std::string* text, const std::string& from, const std::string& to) {
        const size_t at = text->find(from);
        if (at != std::string::npos) text->replace(at, from.size(), to);
    }
    std::wstring m_path;
    std::string m_original;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring commandLine = GetCommandLineW();
    // The same executable plays both roles: when the status window starts it with "/FU", it acts
    // as the ink-order program and never runs the tour.
    if (commandLine.find(L"/FU") != std::wstring::npos) return PlayInkOrderProgram(commandLine);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zel_ink_order_demo.exe FOLDER\n");
        return 2;
    }
    std::wstring folder = argv[1];
    // A trailing backslash lets the picture names be appended directly.
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    // Removes entries left by an earlier run, so WaitForLog cannot be satisfied by stale text.
    DeleteFileW(LogPath().c_str());
    // Lives until wmain returns, so the changed install data stays in place while the status
    // window runs.
    TourInstallData installData;

    // The user switches the automatic notices on; the levels start afresh.
    std::wstring keyPath;
    bool network = false;
    bool created = false;
    zel::GetCurrentUserKey(kPrinter, L"FILE:", L"ZJ5000", &network, &keyPath, &created);
    {
        // The key is closed at the end of this block, before the status window starts reading it.
        zel::RegistryKey key(HKEY_CURRENT_USER, keyPath, false, KEY_ALL_ACCESS);
        key.SetDword(L"IoEnablePopup", 1);
        key.SetDword(L"InkOrderDisable", 0);
        // Clears the stored level and last reading for all six inks, so the thresholds apply from
        // the beginning.
        for (int i = 1; i <= 6; ++i) {
            RegDeleteValueW(key.Handle(), (L"InkOrderLevel_" + std::to_wstring(i)).c_str());
            RegDeleteValueW(key.Handle(), (L"InkOrderLast_" + std::to_wstring(i)).c_str());
        }
    }

    std::atomic<bool> ended{false};
    int failures = 0;
    // The tour runs on its own thread because PrStartView below blocks this thread in the status
    // window's loop until the tour ends it.
    std::thread tour([&] {
        HWND notice = WaitForNotice(ended);
        if (notice == nullptr) {
            std::printf("no ink order notice at the first threshold\n");
            ++failures;
        } else {
            std::printf("light cyan at 19 %%: the ink-order program shows its notice (AUTO20)\n");
            Picture(folder, L"ink-order-demo-1-notice.png", "the notice");
            // Posting returns at once; the click is handled in the child process, where the
            // confirmation box answers IDOK and the shop address is logged.
            PostMessageW(notice, WM_COMMAND, MAKEWPARAM(kWhereToBuy, BN_CLICKED), 0);
            if (WaitForLog("open address: ")) {
                const std::string log = ReadLog();
                const size_t at = log.find("open address: ");
                // Prints the logged address: 14 is the length of "open address: ", and the text
                // runs up to that line's end.
                std::printf("where to buy, after the question, opens %s\n",
                            log.substr(at + 14, log.find('\n', at) - at - 14).c_str());
            } else {
                ++failures;
            }
            PostMessageW(notice, WM_COMMAND, MAKEWPARAM(kRemindMeLater, BN_CLICKED), 0);
            WaitForGone(notice);
            std::printf(
                "remind me later: the next notice waits for the second threshold (10 %%)\n");
            std::fflush(stdout);
        }
        // A second notice is awaited only if the first appeared.
        HWND second = notice != nullptr ? WaitForNotice(ended) : nullptr;
        if (second == nullptr) {
            // A missing first notice has already been counted, so only a missing second one after
            // a shown first adds a failure.
            if (notice != nullptr) ++failures;
        } else {
            std::printf("light cyan at 15 %% and 12 %%: no notice; at 9 %%: the notice (AUTO10)\n");
            Picture(folder, L"ink-order-demo-2-second-notice.png", "the second notice");
            PostMessageW(second, WM_COMMAND, MAKEWPARAM(kCancel, BN_CLICKED), 0);
            WaitForGone(second);
            std::printf("cancel: automatic notices are off for this printer\n");
        }
        std::fflush(stdout);
        // The tour is over: the status window ends as at a shutdown.
        zel::CDetail* window = zel::CurrentStatusWindow();
        if (window != nullptr && window->Window() != nullptr) {
            // WM_ENDSESSION lets the status window end as it would at shutdown; WM_QUIT then ends
            // its thread's message loop so that PrStartView returns.
            SendMessageW(window->Window(), WM_ENDSESSION, TRUE, 0);
            PostThreadMessageW(GetWindowThreadProcessId(window->Window(), nullptr), WM_QUIT, 0, 0);
        }
    });
    PrStartView(2, kPrinter, kPrinter, L"FILE:", L"ZJ5000", L"", L"", nullptr, 0);
    // Ends any WaitForNotice still polling, so the tour thread can finish if the window closed
    // early.
    ended = true;
    // Joined before failures is read, since the tour thread writes it.
    tour.join();
    DeleteFileW(LogPath().c_str());
    return failures == 0 ? 0 : 1;
}
