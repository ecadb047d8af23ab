/*
 * Shared helpers for the status window's tests. Scenario builds the simulator's text,
 * SamplePrinterWindowTest prepares the sample printer and swaps in the recording progress meter,
 * and WindowRun runs PrStartView on a worker thread. Its accessors poll CurrentStatusWindow for
 * the window, layout and status, and the Wait helpers retry them through WaitFor. SetUp must run
 * before a WindowRun starts, and TearDown restores the progress meter.
 */
#include "tests/wine/status_window_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

#include "api/exports.h"
#include "foundation/status_store.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"
#include "tests/wine/window_screenshot.h"
#include "window/detail.h"
#include "window/progress_meter_instance.h"
#include "window/request_data.h"

namespace zeltest {

const char kPrinting[] = "@BDC ST\\r\\nST:03;IQ:4A273B13;\\r\\n\\x0C";
const char kPaperOut[] = "@BDC ST\\r\\nST:00;ER:06;IQ:47243811;\\r\\n\\x0C";
const char kReady[] = "@BDC ST\\r\\nST:04;IQ:421F3309;\\r\\n\\x0C";

// The sample printer with one channel that carries statuses and commands, so that the status's
// own buttons are offered; statuses in time order (milliseconds, reply).
std::string Scenario(const std::vector<std::pair<int, std::string>>& statuses,
                     const std::string& extra) {
    // The printer and channel lines come first. Statuses follow in the order given, then extra as
    // it stands, so with no statuses the text is only this header.
    std::string text =
        "printer KAVRO ZJ5000 series\n"
        "port FILE:\n"
        "deviceid MFG:KAVRO;CMD:BDC;MDL:ZJ5000;CLS:PRINTER;\n"
        "channel 0x10000005 mode 0x7\n";
    for (const auto& status : statuses) {
        text += "status " + std::to_string(status.first) + " text " + status.second + "\n";
    }
    return text + extra;
}

void SamplePrinterWindowTest::SetUp() {
    EnsureSampleDriver();
    m_keyPath = SamplePrinterKey();
    ASSERT_FALSE(m_keyPath.empty());
    // The key found above must not be empty before its communication state is written. The meter
    // is replaced last and put back in TearDown.
    zel::WriteComStatus(m_keyPath, zel::kComStatusTaken);
    zel::SetProgressMeterForTests(&m_meter);
}

void SamplePrinterWindowTest::TearDown() { zel::SetProgressMeterForTests(nullptr); }

// Polls every 20 ms and checks once more after the deadline, so a condition that turns true at the
// last moment still counts. The default of 15000 ms gives about 750 polls.
bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        Sleep(20);
    }
    return condition();
}

std::wstring ControlText(HWND window, int id) {
    // Text longer than the buffer is cut short. A missing control leaves the zeroed buffer, so the
    // result is an empty string.
    wchar_t text[1024] = {};
    GetDlgItemTextW(window, id, text, 1024);
    return text;
}

bool ControlShown(HWND window, int id) {
    HWND control = GetDlgItem(window, id);
    // Reads only the control's own WS_VISIBLE bit, so a shown control inside a hidden window still
    // counts as shown.
    return control != nullptr && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

std::vector<uint8_t> RequestBlock(const std::u16string& jobId, const std::u16string& option,
                                  std::vector<uint8_t> flags) {
    zel::RequestData request;
    // An empty job ID or option leaves that entry out entirely, so tests can build blocks that
    // lack either one.
    if (!jobId.empty()) request.entries.push_back({zel::kRequestValueJobId, 0, jobId});
    if (!option.empty()) request.entries.push_back({zel::kRequestValueOption, 0, option});
    request.flags = std::move(flags);
    std::vector<uint8_t> block;
    EXPECT_EQ(zel::WriteRequestData(request, &block), zel::RequestDataError::kNone);
    return block;
}

bool ControlEnabled(HWND window, int id) {
    HWND control = GetDlgItem(window, id);
    return control != nullptr && IsWindowEnabled(control) != FALSE;
}

WindowRun::WindowRun(int viewType, std::vector<uint8_t> block, DWORD size, std::wstring resource,
                     std::wstring printer)
    : m_block(std::move(block)) {
    if (printer.empty()) printer = kSamplePrinter;
    // A size of 0 means the block's real size. A nonzero size is passed on unchanged, so a test
    // can declare a size that differs from the block.
    const DWORD given = size != 0 ? size : static_cast<DWORD>(m_block.size());
    // resource and printer are copied into the thread, since the parameters die when the
    // constructor returns. m_block is a member, so its data stays valid while the thread runs.
    m_thread = std::thread([this, viewType, given, resource, printer] {
        m_result =
            PrStartView(viewType, printer.c_str(), kSampleDriver, kSamplePort, kSampleModel, L"",
                        resource.c_str(), m_block.empty() ? nullptr : m_block.data(), given);
        // Set after m_result is stored, so anyone who sees Done can read Result.
        m_done = true;
    });
}

WindowRun::~WindowRun() {
    if (!m_done) {
        HWND window = Window();
        if (window != nullptr) {
            // Ends the window as at shutdown, then posts WM_QUIT to its thread's message loop. The
            // join below then waits for PrStartView to return.
            SendMessageW(window, WM_ENDSESSION, TRUE, 0);
            PostThreadMessageW(GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0);
        }
    }
    if (m_thread.joinable()) m_thread.join();
}

HWND WindowRun::Window() const {
    zel::CDetail* detail = zel::CurrentStatusWindow();
    return detail != nullptr ? detail->Window() : nullptr;
}

HWND WindowRun::WaitForWindow() const {
    // Also stops waiting when PrStartView has already returned without a window, in which case the
    // result is nullptr.
    WaitFor([this] { return Window() != nullptr || m_done; });
    return Window();
}

int WindowRun::Layout() const {
    zel::CDetail* detail = zel::CurrentStatusWindow();
    return detail != nullptr ? detail->View().CurrentLayout() : -1;
}

bool WindowRun::WaitForLayout(int layout) const {
    return WaitFor([&] { return Layout() == layout; });
}

int WindowRun::StatusNo() const {
    zel::CDetail* detail = zel::CurrentStatusWindow();
    const zel::CPrinterStatus* status = detail != nullptr ? detail->PrinterStatus() : nullptr;
    return status != nullptr ? status->StatusNo() : -1;
}

bool WindowRun::WaitForStatus(int statusNo) const {
    return WaitFor([&] { return StatusNo() == statusNo; });
}

bool WindowRun::WaitForEnd(int milliseconds) {
    const bool ended = WaitFor([this] { return m_done.load(); }, milliseconds);
    // Joined here, so the destructor finds the thread no longer joinable.
    if (ended) m_thread.join();
    return ended;
}

void SaveScreenshot(HWND window, const std::wstring& name) {
    // Raises the window without activating it and repaints it with its children, then waits 300
    // ms. A failed ASSERT returns early and skips writing the file.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    const WindowPicture picture = CaptureWindow(window);
    ASSERT_GT(picture.width, 0);
    EXPECT_TRUE(WritePng(ScreenshotFolder() + name, picture));
}

}  // namespace zeltest
