// What the status window's tests share: the sample printer's scenario with a status-and-command
// channel, PrStartView run on a thread of its own as the host program runs it, and reading back
// what a person sees.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/wine/recording_seams.h"

namespace zeltest {

constexpr int kWaitMs = 15000;

// Status replies in the simulator's text form.
extern const char kPrinting[];
extern const char kPaperOut[];
extern const char kReady[];

// The sample printer with one channel that carries statuses and commands, so that the status's
// own buttons are offered; statuses in time order (milliseconds, reply). extra goes inside the
// printer's block.
std::string Scenario(const std::vector<std::pair<int, std::string>>& statuses,
                     const std::string& extra = "");

bool WaitFor(const std::function<bool()>& condition, int milliseconds = kWaitMs);
std::wstring ControlText(HWND window, int id);
bool ControlShown(HWND window, int id);
bool ControlEnabled(HWND window, int id);

// A print request's RequestData block with a job ID and option.
std::vector<uint8_t> RequestBlock(const std::u16string& jobId, const std::u16string& option,
                                  std::vector<uint8_t> flags = {});

// The sample printer ready for a status window: its user key found, its communication taken, and
// the jobs' progress meter replaced by a recording one until the test ends. Fixtures that add
// their own steps call these first (SetUp) and last (TearDown).
class SamplePrinterWindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::wstring m_keyPath;
    RecordingProgressMeter m_meter;
};

// PrStartView on a thread of its own, as the host program runs it.
class WindowRun {
  public:
    WindowRun(int viewType, std::vector<uint8_t> block = {}, DWORD size = 0,
              std::wstring resource = L"", std::wstring printer = L"");
    // A window still open is ended as at a shutdown (its frame may not close while an action
    // is offered), then its loop.
    ~WindowRun();
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // The window, once it has one.
    HWND Window() const;
    HWND WaitForWindow() const;
    int Layout() const;
    bool WaitForLayout(int layout) const;
    int StatusNo() const;
    bool WaitForStatus(int statusNo) const;
    // True when PrStartView returned within the time.
    bool WaitForEnd(int milliseconds = kWaitMs);
    int Result() const { return m_result; }
    bool Done() const { return m_done; }

  private:
    std::vector<uint8_t> m_block;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::atomic<int> m_result{-100};
};

// Brings the window up, repaints it and saves its picture under the screenshot folder.
void SaveScreenshot(HWND window, const std::wstring& name);

}  // namespace zeltest
