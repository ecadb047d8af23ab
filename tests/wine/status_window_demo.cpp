// The status window's tour for scripts/demo: a document is sent to the sample printer (a job held
// open in the spooler), the driver's printing side (ZLPRSIDE.EXE) stores the printer's statuses
// while the job is processed, and PrStartView follows it as the host program does. The simulated
// printer runs out of paper and gets it back while its inks drain; the progress interface
// stand-in plays the job's pages and progress; the library's own progress meter reads them. Each
// state the window passes through is saved as a picture of the screen, and each sound it plays
// is told (and played where the machine has sound); the window must close by itself at the job's
// end.
//   zel_status_window_demo.exe FOLDER    (ZEL_SIM_SCENARIO names the printer's scenario)
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/exports.h"
#include "foundation/sound_player.h"
#include "tests/wine/held_job.h"
#include "tests/wine/window_screenshot.h"
#include "window/detail.h"
#include "window/request_data.h"

namespace {

constexpr wchar_t kPrinter[] = L"KAVRO ZJ5000 series";
constexpr ULONGLONG kJobEndsAt = 13500;  // as the job lines below say
constexpr ULONGLONG kGiveUpAt = 40000;

// The job as the printer's progress interface tells it, after the scenario's printer statuses
// (paper out from 4 s to 9 s: the pages stand still).
std::string JobLines(DWORD jobId) {
    return "  job " + std::to_string(jobId) +
           " Holiday photos.pdf\n"
           "    ends 13500\n"
           "    paper 1 2 3 Rear tray|Photo Paper|10 x 15 cm\n"
           "    at 0 sheets 1/4 progress 5/100 remaining 140 status 0\n"
           "    at 2000 sheets 1/4 progress 20/100 remaining 110\n"
           "    at 3500 sheets 2/4 progress 38/100 remaining 90\n"
           "    at 9500 sheets 3/4 progress 60/100 remaining 50\n"
           "    at 11500 sheets 4/4 progress 85/100 remaining 20\n";
}

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

std::wstring TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

// Tells each status sound and passes it on to Windows' player.
class TellingSoundPlayer : public zel::SoundPlayer {
  public:
    explicit TellingSoundPlayer(zel::SoundPlayer& windows) : m_windows(windows) {}
    bool PlayResource(HMODULE module, UINT resourceNumber) override {
        const bool started = m_windows.PlayResource(module, resourceNumber);
        std::printf("  sound %u%s\n", resourceNumber,
                    started ? "" : " (this machine has no sound device)");
        std::fflush(stdout);
        return true;
    }
    void Stop() override { m_windows.Stop(); }

  private:
    zel::SoundPlayer& m_windows;
};

// The driver's printing side, a program of its own, for as long as the object lives.
class PrintingSide {
  public:
    PrintingSide() {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring folder(self);
        folder = folder.substr(0, folder.rfind(L'\\') + 1);
        SetEnvironmentVariableW(L"ZEL_HOST_MONITOR", (folder + L"zelmon.dll").c_str());
        m_stop = CreateEventW(nullptr, TRUE, FALSE, kStopEvent);
        std::wstring command = L"\"" + folder + L"ZLPRSIDE.EXE\" \"" + kPrinter + L"\" \"" +
                               kPrinter + L"\" FILE: ZJ5000 " + kStopEvent;
        // Its lines join the tour's output.
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &m_process)) {
            CloseHandle(m_process.hThread);
        } else {
            m_process.hProcess = nullptr;
        }
    }
    ~PrintingSide() {
        if (m_stop != nullptr) SetEvent(m_stop);
        if (m_process.hProcess != nullptr) {
            WaitForSingleObject(m_process.hProcess, 10000);
            CloseHandle(m_process.hProcess);
        }
        if (m_stop != nullptr) CloseHandle(m_stop);
    }
    bool Started() const { return m_process.hProcess != nullptr; }

  private:
    static constexpr wchar_t kStopEvent[] = L"Local\\ZLPRSIDE-demo-stop";
    HANDLE m_stop = nullptr;
    PROCESS_INFORMATION m_process{};
};

struct Shot {
    int layout;
    int statusNo;  // -2: printing after the paper was out; -3: the job shown complete
    const wchar_t* name;
    const char* what;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zel_status_window_demo.exe FOLDER\n");
        return 2;
    }
    std::wstring folder = argv[1];
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';

    zeltest::HeldJob job(kPrinter, L"Holiday photos.pdf");
    if (job.Id() == 0) {
        std::fprintf(stderr, "the document could not be sent to the printer\n");
        return 1;
    }
    // The printer's scenario with the job added, for the simulated printer and the progress
    // interface alike.
    std::ifstream base(Environment(L"ZEL_SIM_SCENARIO").c_str(), std::ios::binary);
    std::stringstream text;
    text << base.rdbuf();
    const std::wstring scenario = TempPath(L"status-demo.scn");
    std::ofstream(scenario.c_str(), std::ios::binary) << text.str() << JobLines(job.Id());
    SetEnvironmentVariableW(L"ZEL_SIM_SCENARIO", scenario.c_str());

    TellingSoundPlayer sounds(zel::CurrentSoundPlayer());
    zel::SetSoundPlayerForTests(&sounds);
    PrintingSide printingSide;
    if (!printingSide.Started()) {
        std::fprintf(stderr, "the printing side (ZLPRSIDE.EXE) could not start\n");
        return 1;
    }

    zel::RequestData request;
    const std::string id = std::to_string(job.Id());
    request.entries.push_back({zel::kRequestValueJobId, 0, std::u16string(id.begin(), id.end())});
    request.entries.push_back({zel::kRequestValueOption, 0, u"1"});
    std::vector<uint8_t> block;
    zel::WriteRequestData(request, &block);

    std::atomic<bool> ended{false};
    std::thread pictures([&] {
        const Shot shots[] = {
            {zel::ZEL_DLGTYPE_PROGRESS, 11, L"status-demo-1-printing.png", "printing"},
            {zel::ZEL_DLGTYPE_POPUP, 5, L"status-demo-2-paper-out.png", "out of paper"},
            {zel::ZEL_DLGTYPE_PROGRESS, -2, L"status-demo-3-ink-low.png", "ink low"},
            {zel::ZEL_DLGTYPE_PROGRESS, -3, L"status-demo-4-complete.png", "job complete"},
        };
        size_t nextShot = 0;
        bool paperWasOut = false;
        ULONGLONG start = 0;
        while (!ended && nextShot < sizeof(shots) / sizeof(shots[0])) {
            Sleep(100);
            zel::CDetail* window = zel::CurrentStatusWindow();
            HWND handle = window != nullptr ? window->Window() : nullptr;
            if (handle == nullptr) continue;
            const ULONGLONG now = GetTickCount64();
            if (start == 0) start = now;
            const ULONGLONG ms = now - start;
            if (ms > kGiveUpAt) break;
            const zel::CPrinterStatus* status = window->PrinterStatus();
            const int statusNo = status != nullptr ? status->StatusNo() : 0;
            const int layout = window->View().CurrentLayout();
            if (statusNo == 5) paperWasOut = true;
            const Shot& shot = shots[nextShot];
            bool statusMatches = statusNo == shot.statusNo;
            // Printing on with one ink low, after the paper was loaded again.
            if (shot.statusNo == -2) statusMatches = paperWasOut && statusNo == 20;
            // Shown complete for a moment after the job has ended.
            if (shot.statusNo == -3) statusMatches = ms >= kJobEndsAt + 400;
            if (layout == shot.layout && statusMatches && IsWindowVisible(handle)) {
                // Let the window draw its new state (the complete job shows for a second).
                Sleep(shot.statusNo == -3 ? 100 : 600);
                const zeltest::WindowPicture picture = zeltest::CaptureWindow(GetDesktopWindow());
                const std::wstring path = folder + shot.name;
                if (zeltest::WritePng(path, picture)) {
                    std::printf("  %-14s %ls\n", shot.what, path.c_str());
                    std::fflush(stdout);
                }
                ++nextShot;
            }
        }
    });

    const int result = PrStartView(3, kPrinter, kPrinter, L"FILE:", L"ZJ5000", L"", L"",
                                   block.data(), static_cast<DWORD>(block.size()));
    ended = true;
    pictures.join();
    zel::SetSoundPlayerForTests(nullptr);
    DeleteFileW(scenario.c_str());
    std::printf("PrStartView returned %d: the window closed by itself at the job's end\n", result);
    return result;
}
