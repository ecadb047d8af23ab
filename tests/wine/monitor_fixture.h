// What the tests of the monitoring core share: a stand-in for the spooler's queue, a window that
// collects posted messages, and the sample printer's names.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/printer_queue.h"
#include "tests/wine/kit_fixture.h"

namespace zeltest {

constexpr wchar_t kSamplePrinter[] = L"KAVRO ZJ5000 series";
constexpr wchar_t kSampleDriver[] = L"KAVRO ZJ5000 series";
constexpr wchar_t kSamplePort[] = L"FILE:";
constexpr wchar_t kSampleModel[] = L"ZJ5000";

// Answers what a test sets, and installs itself for its lifetime.
class FakePrinterQueue : public zel::PrinterQueue {
  public:
    FakePrinterQueue() { zel::SetPrinterQueueForTests(this); }
    ~FakePrinterQueue() override { zel::SetPrinterQueueForTests(nullptr); }
    bool HasQueuedJob(const std::wstring&) override { return jobQueued; }
    bool ReadState(const std::wstring&, DWORD* attributes, DWORD* status) override {
        *attributes = offline ? 0x400 : 0;
        *status = 0;
        return true;
    }
    bool jobQueued = false;
    bool offline = false;
};

struct PostedMessage {
    UINT message;
    int result;
};

// A message-only window whose posted messages the test collects.
class MessageSink {
  public:
    MessageSink();
    ~MessageSink();
    HWND Window() const { return m_window; }
    // Pumps messages until one with this number arrives or the wait ends; false when none came.
    bool WaitFor(UINT message, DWORD waitMs, int* result = nullptr);
    // Pumps for a while and returns everything that arrived.
    std::vector<PostedMessage> Collect(DWORD waitMs);

  private:
    // Moves the window's posted messages of the system's range into the pending list.
    void Pump();

    HWND m_window = nullptr;
    std::vector<PostedMessage> m_pending;
};

// The sample printer's key in the user's lists (created when missing).
std::wstring SamplePrinterKey();

// What one PrGetStatus answered; the outputs start with values it never writes.
struct Poll {
    int result = 0;
    BYTE popup = 0xAA;
    BYTE sound = 0xAA;
    BYTE printing = 0xAA;
    int real = -7;
    int simple = -7;
};

Poll GetStatus(int enableGetStatusErr = 0);

// Tests of the monitoring exports: the sample printer's key with its communication state taken,
// the spooler's queue stood in for, the sample install data; monitoring ended and every
// reference on the binding given back afterwards.
class MonitoringExportsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // PrMonitoringStart for the sample printer.
    static int Start();
    DWORD ComStatus() const;

    std::wstring m_keyPath;
    FakePrinterQueue m_queue;
    ScopedInstallData m_installData{{}};
};

}  // namespace zeltest
