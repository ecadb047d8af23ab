/*
 * Implements the shared test helpers: a message-only window whose messages numbered WM_USER and
 * above are queued as message and wParam pairs, and the set-up and tear-down of the monitoring
 * export tests. Collect drains everything that arrives within a wait, while WaitFor consumes the
 * queue only up to its first match. SetUp writes the sample printer's communication state as taken
 * before each test. TearDown ends monitoring and then requires every reference on the binding to
 * have been given back.
 */
#include "tests/wine/monitor_fixture.h"

#include "api/exports.h"
#include "comm/bd_api_base.h"
#include "foundation/status_store.h"

namespace zeltest {

MessageSink::MessageSink() {
    // A parent of HWND_MESSAGE makes a message-only window, and the STATIC class needs no
    // registration.
    m_window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

MessageSink::~MessageSink() {
    if (m_window != nullptr) DestroyWindow(m_window);
}

void MessageSink::Pump() {
    MSG msg;
    while (PeekMessageW(&msg, m_window, 0, 0, PM_REMOVE)) {
        // Only messages numbered WM_USER and above are kept, with wParam as their result; lower
        // ones are dispatched as usual.
        if (msg.message >= WM_USER) {
            m_pending.push_back({msg.message, static_cast<int>(msg.wParam)});
        } else {
            DispatchMessageW(&msg);
        }
    }
}

std::vector<PostedMessage> MessageSink::Collect(DWORD waitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        Pump();
        // Unsigned subtraction gives the right elapsed time even across a wrap of the tick count.
        const DWORD waited = GetTickCount() - start;
        if (waited >= waitMs) break;
        // Sleeps for the time that is left, or less if input arrives first.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs - waited, QS_ALLINPUT);
    }
    std::vector<PostedMessage> all;
    // The swap hands the whole list to the caller and leaves it empty for the next call.
    all.swap(m_pending);
    return all;
}

bool MessageSink::WaitFor(UINT message, DWORD waitMs, int* result) {
    const DWORD start = GetTickCount();
    for (;;) {
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->message != message) continue;
            if (result != nullptr) *result = it->result;
            // Drops the match and every earlier message; for example, waiting for B in A, B, A
            // returns B's result and leaves only the last A.
            m_pending.erase(m_pending.begin(), it + 1);
            return true;
        }
        const DWORD waited = GetTickCount() - start;
        if (waited >= waitMs) return false;
        const size_t before = m_pending.size();
        Pump();
        // New messages arrived, so they are scanned again at once without sleeping.
        if (m_pending.size() != before) continue;
        // The sleep is capped at 50 ms so the timeout is checked again soon.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

void MonitoringExportsTest::SetUp() {
    EnsureSampleDriver();
    zel::BdApiBase().ForgetCachesForTests();
    m_keyPath = SamplePrinterKey();
    ASSERT_FALSE(m_keyPath.empty());
    zel::WriteComStatus(m_keyPath, zel::kComStatusTaken);
}

void MonitoringExportsTest::TearDown() {
    PrMonitoringEnd();
    EXPECT_EQ(zel::BdApiBase().References(), 0);
}

int MonitoringExportsTest::Start() {
    return PrMonitoringStart(nullptr, kSamplePrinter, kSampleDriver, kSamplePort, kSampleModel, L"",
                             L"", nullptr);
}

DWORD MonitoringExportsTest::ComStatus() const {
    // 0xFFFF is what the caller sees when ReadComStatus leaves the value unwritten.
    DWORD value = 0xFFFF;
    zel::ReadComStatus(m_keyPath, &value);
    return value;
}

Poll GetStatus(int enableGetStatusErr) {
    Poll poll;
    poll.result = PrGetStatus(enableGetStatusErr, &poll.popup, &poll.sound, &poll.printing,
                              &poll.real, &poll.simple);
    return poll;
}

std::wstring SamplePrinterKey() {
    std::wstring keyPath;
    // keyPath stays empty unless EnsurePrinterKey fills it, and SetUp asserts that it is not
    // empty.
    zel::EnsurePrinterKey(kSamplePrinter, kSamplePort, &keyPath);
    return keyPath;
}

}  // namespace zeltest
