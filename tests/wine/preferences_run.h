// PrStartPreference for the sample printer on a thread of its own, as a caller runs it, and its
// dialog found among that thread's windows. Cancels a dialog still open when it goes.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "api/exports.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zeltest {

class PreferencesRun {
  public:
    PreferencesRun() {
        m_thread = std::thread([this] {
            m_threadId = GetCurrentThreadId();
            m_result = PrStartPreference(zelkit::kSamplePrinterName, zelkit::kSampleDriverName,
                                         L"FILE:", zelkit::kSampleModelId, L"", L"");
            m_done = true;
        });
    }
    ~PreferencesRun() {
        if (m_thread.joinable()) {
            if (m_dialog != nullptr) PostMessageW(m_dialog, WM_COMMAND, IDCANCEL, 0);
            m_thread.join();
        }
    }
    PreferencesRun(const PreferencesRun&) = delete;
    PreferencesRun& operator=(const PreferencesRun&) = delete;

    // The dialog, within 15 s; null when the call ended without one.
    HWND WaitForDialog() {
        for (int i = 0; i < 150 && !m_done; ++i) {
            HWND found = nullptr;
            if (m_threadId != 0) {
                EnumThreadWindows(m_threadId, TakeVisibleDialog, reinterpret_cast<LPARAM>(&found));
            }
            if (found != nullptr) return m_dialog = found;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return nullptr;
    }
    // PrStartPreference's answer once it has returned.
    int Join() {
        m_thread.join();
        return m_result;
    }

  private:
    std::thread m_thread;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_done{false};
    HWND m_dialog = nullptr;
    int m_result = -2;
};

}  // namespace zeltest
