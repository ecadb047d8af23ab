// No exception crosses an export, even when an allocation fails at any point of the call. The
// exports are linked into this program, whose operator new can be told to fail after a number
// of allocations.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "api/exports.h"
#include "api/get_printer_status.h"
#include "foundation/trace.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace {

// Allocations that may still succeed; below 0 there is no limit.
std::atomic<long> g_allocationsLeft{-1};

}  // namespace

void* operator new(size_t size) {
    long left = g_allocationsLeft.load();
    while (left >= 0) {
        if (left == 0) throw std::bad_alloc();
        if (g_allocationsLeft.compare_exchange_weak(left, left - 1)) break;
    }
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
// Not inlined: the compiler would otherwise pair the free with the new of a caller and warn.
__attribute__((noinline)) void operator delete(void* block) noexcept { std::free(block); }
__attribute__((noinline)) void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace zeltest {
namespace {

constexpr char kPrinter[] = "KAVRO ZJ5000 series";
constexpr wchar_t kPrinterW[] = L"KAVRO ZJ5000 series";

void SetTraceSwitch(DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Kavro\\ZEL3", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"log", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
    zel::ReloadTraceSwitch();
}

// With the trace on, so that the scopes and lines allocate too.
class ExportBoundary : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureSampleDriver();
        CreateDirectoryW(Parent(Parent(zel::TraceLogPath())).c_str(), nullptr);
        CreateDirectoryW(Parent(zel::TraceLogPath()).c_str(), nullptr);
        SetTraceSwitch(1);
    }
    void TearDown() override {
        g_allocationsLeft = -1;
        SetTraceSwitch(0);
        DeleteFileW(zel::TraceLogPath().c_str());
    }
    static std::wstring Parent(const std::wstring& path) {
        return path.substr(0, path.rfind(L'\\'));
    }

    // Runs the call with 0, 1, 2, ... allocations allowed until one runs without hitting the
    // limit; the call must answer every time. The answer of that last run.
    template <class Call>
    int WithEveryAllocationFailing(Call call) {
        for (long allowed = 0; allowed < 100000; ++allowed) {
            g_allocationsLeft = allowed;
            bool thrown = false;
            int answer = 0;
            try {
                answer = call();
            } catch (...) {
                thrown = true;
            }
            const bool limitHit = g_allocationsLeft.load() == 0;
            g_allocationsLeft = -1;
            EXPECT_FALSE(thrown) << "an exception crossed the export with " << allowed
                                 << " allocations allowed";
            if (thrown || !limitHit) return answer;
        }
        return 0;
    }
};

TEST_F(ExportBoundary, TheStatusQueryExportsAnswerWhateverAllocationFails) {
    ScopedInstallData installData({});
    ScopedScenario scenario(SampleScenario());
    const int expected = static_cast<int>(std::strlen(kSampleReply));
    EXPECT_EQ(WithEveryAllocationFailing([] {
                  LPBYTE buffer = nullptr;
                  const int result = PrGetPrinterStatus(kPrinter, &buffer);
                  PrReleasePrinterStatus(result > 0 ? buffer : nullptr);
                  return result;
              }),
              expected);
    EXPECT_EQ(WithEveryAllocationFailing([] {
                  LPBYTE buffer = nullptr;
                  BYTE verdict = 0;
                  const int result = PrGetPrinterStatus2(kPrinterW, &buffer, &verdict);
                  PrReleasePrinterStatus(result > 0 ? buffer : nullptr);
                  return result;
              }),
              expected);
}

TEST_F(ExportBoundary, TheMonitoringExportsAnswerWhateverAllocationFails) {
    SetTraceSwitch(0);  // fewer allocations to try: the scopes were tried above
    ScopedInstallData installData({});
    ScopedScenario scenario(SampleScenario());
    const int polled = WithEveryAllocationFailing([] {
        DWORD channel = 0;
        int network = 0;
        BYTE popup = 0, sound = 0, printing = 0;
        int real = 0, simple = 0;
        int answer = -1;
        if (PrMonitoringStart(nullptr, kPrinterW, kPrinterW, L"FILE:", L"ZJ5000", nullptr, nullptr,
                              nullptr) == 0) {
            PrGetChannel(&channel);
            PrCheckModelID();
            PrGetTimerValue(channel, &network);
            answer = PrGetStatus(1, &popup, &sound, &printing, &real, &simple);
        }
        PrMonitoringEnd();
        PrReleaseRegistry(kPrinterW, kPrinterW, L"FILE:", L"ZJ5000");
        return answer;
    });
    EXPECT_EQ(polled, 1);
}

}  // namespace
}  // namespace zeltest
