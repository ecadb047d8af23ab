// The status window's tour for scripts/demo: PrStartView follows a print job on the simulated
// printer while a scripted progress meter plays the job (it prints, waits while the paper is out,
// prints on and ends). Each state the window passes through is saved as a picture of the screen;
// the window must close by itself at the job's end.
//   zel_status_window_demo.exe FOLDER
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "api/exports.h"
#include "tests/wine/recording_seams.h"
#include "tests/wine/window_screenshot.h"
#include "window/detail.h"
#include "window/progress_meter_instance.h"
#include "window/request_data.h"
#include "window/status_window_messages.h"

namespace {

constexpr DWORD kJobId = 7;
constexpr ULONGLONG kPaperOutFrom = 4000;  // as in kit/scenarios/window.scn
constexpr ULONGLONG kPaperBackAt = 9000;
constexpr ULONGLONG kJobEndsAt = 13500;
constexpr ULONGLONG kGiveUpAt = 40000;

// The job's progress in percent at a moment: it stands still while the paper is out.
DWORD ProgressAt(ULONGLONG ms) {
    if (ms < kPaperOutFrom) return static_cast<DWORD>(ms * 40 / kPaperOutFrom);
    if (ms < kPaperBackAt) return 40;
    if (ms >= kJobEndsAt) return 100;
    return static_cast<DWORD>(40 + (ms - kPaperBackAt) * 60 / (kJobEndsAt - kPaperBackAt));
}

zel::JobProgressRecord RecordAt(ULONGLONG ms) {
    zel::JobProgressRecord record;
    record.dwJobId = kJobId;
    record.dwParam = 1;
    wcscpy(record.szDocument, L"Holiday photos.pdf");
    wcscpy(record.mediaType, L"Photo Paper");
    wcscpy(record.paperSize, L"10 x 15 cm");
    record.propertyCodes[0] = 1;
    record.sheetCount = 4;
    record.progressTotal = 100;
    record.progressDone = ProgressAt(ms);
    record.currentSheet = record.progressDone * 4 / 100 + (record.progressDone < 100 ? 1 : 0);
    record.remainingTimeValid = 1;
    record.remainingSeconds = (100 - record.progressDone) * 14 / 10;
    return record;
}

struct Shot {
    int layout;
    int statusNo;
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

    zeltest::RecordingProgressMeter meter;
    zel::SetProgressMeterForTests(&meter);

    zel::RequestData request;
    request.entries.push_back({zel::kRequestValueJobId, 0, u"7"});
    request.entries.push_back({zel::kRequestValueOption, 0, u"1"});
    std::vector<uint8_t> block;
    zel::WriteRequestData(request, &block);

    std::atomic<bool> ended{false};
    std::vector<std::string> saved;
    std::thread job([&] {
        const Shot shots[] = {
            {zel::ZEL_DLGTYPE_PROGRESS, 11, L"status-demo-1-printing.png", "printing"},
            {zel::ZEL_DLGTYPE_POPUP, 5, L"status-demo-2-paper-out.png", "out of paper"},
            {zel::ZEL_DLGTYPE_PROGRESS, -2, L"status-demo-3-printing-on.png", "printing on"},
            {zel::ZEL_DLGTYPE_PROGRESS, -3, L"status-demo-4-complete.png", "job complete"},
        };
        size_t nextShot = 0;
        bool paperWasOut = false;
        ULONGLONG start = 0;
        ULONGLONG lastNotice = 0;
        while (!ended) {
            Sleep(100);
            zel::CDetail* window = zel::CurrentStatusWindow();
            HWND handle = window != nullptr ? window->Window() : nullptr;
            if (handle == nullptr) continue;
            const ULONGLONG now = GetTickCount64();
            if (start == 0) start = now;
            const ULONGLONG ms = now - start;
            if (ms > kGiveUpAt) break;
            if (ms < kJobEndsAt) {
                meter.SetRecord(RecordAt(ms));
            } else if (meter.GetJobCount() > 0) {
                // The job has left the printer: the progress thread tells the window at once.
                meter.ClearRecord();
                while (meter.GetJobCount() > 0) meter.RemoveJobAt(0);
                lastNotice = 0;
            }
            // The progress thread tells the window about the job once a second.
            if (now - lastNotice >= 1000) {
                lastNotice = now;
                PostMessageW(handle, zel::WM_PROGRESSIF_STATUS, zel::kProgressFromThread, 0);
            }
            const zel::CPrinterStatus* status = window->PrinterStatus();
            const int statusNo = status != nullptr ? status->StatusNo() : 0;
            const int layout = window->View().CurrentLayout();
            if (statusNo == 5) paperWasOut = true;
            if (nextShot < sizeof(shots) / sizeof(shots[0])) {
                const Shot& shot = shots[nextShot];
                bool statusMatches = statusNo == shot.statusNo;
                if (shot.statusNo == -2) statusMatches = paperWasOut && statusNo == 11;
                // Shown complete for a moment after the job has ended.
                if (shot.statusNo == -3) statusMatches = ms >= kJobEndsAt + 250;
                if (layout == shot.layout && statusMatches && IsWindowVisible(handle)) {
                    // Let the window draw its new state (the complete job shows for a second).
                    Sleep(shot.statusNo == -3 ? 150 : 600);
                    const zeltest::WindowPicture picture =
                        zeltest::CaptureWindow(GetDesktopWindow());
                    const std::wstring path = folder + shot.name;
                    if (zeltest::WritePng(path, picture)) {
                        std::printf("  %-14s %ls\n", shot.what, path.c_str());
                        std::fflush(stdout);
                    }
                    ++nextShot;
                }
            }
        }
    });

    const int result =
        PrStartView(3, L"KAVRO ZJ5000 series", L"KAVRO ZJ5000 series", L"FILE:", L"ZJ5000", L"",
                    L"", block.data(), static_cast<DWORD>(block.size()));
    ended = true;
    job.join();
    zel::SetProgressMeterForTests(nullptr);
    std::printf("PrStartView returned %d: the window closed by itself at the job's end\n", result);
    return result;
}
