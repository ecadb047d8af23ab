// The printer information holder of the monitor library itself, on a printer's first use: the
// user's key is then made by the model's printer library, which is this same library.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "api/exports.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zeltest {
namespace {

template <class Fn>
Fn Export(HMODULE library, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

void DeleteLists() {
    zel::RegistryKey data(HKEY_CURRENT_USER, zel::layout::kZelDataKey, false, KEY_ALL_ACCESS);
    data.DeleteKeyTree(L"KVLTarget");
    data.DeleteKeyTree(L"KVNTarget");
}

// The monitor library loaded from the install folder, where the model's "PrnDll" names it, so
// that the printer library called on a first use is this very module.
class MonitorAsPrinterLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureSampleDriver();
        DeleteLists();
        ASSERT_TRUE(CopyFileW((zelkit::ProgramFolder() + L"zelmon.dll").c_str(),
                              m_installed.c_str(), FALSE));
        m_library = LoadLibraryW(m_installed.c_str());
        ASSERT_NE(m_library, nullptr);
    }
    void TearDown() override {
        if (m_library != nullptr) FreeLibrary(m_library);
        DeleteFileW(m_installed.c_str());
        DeleteLists();
    }

    const std::wstring m_installed = std::wstring(zelkit::kSampleInstallFolder) + L"\\zelmon.dll";
    HMODULE m_library = nullptr;
    ScopedInstallData m_installData{{}};
};

// The polling value falls back to string 1340 of the holder's resource library, which shows
// which library the holder kept: the caller's (it does not exist: -1) or a looked-up one (5).
TEST_F(MonitorAsPrinterLibrary, TheCallersResourceLibraryIsKeptOnTheFirstUseAsOnLaterOnes) {
    ScopedScenario scenario(SampleScenario());
    const auto start = Export<PrMonitoringStartFn>(m_library, "PrMonitoringStart");
    const auto timer = Export<PrGetTimerValueFn>(m_library, "PrGetTimerValue");
    const auto end = Export<PrMonitoringEndFn>(m_library, "PrMonitoringEnd");
    ASSERT_TRUE(start != nullptr && timer != nullptr && end != nullptr);
    const wchar_t* given = L"C:\\Given\\NOSUCHRES.DLL";
    for (const char* use : {"first use", "second use"}) {
        ASSERT_EQ(start(nullptr, zelkit::kSamplePrinterName, zelkit::kSampleDriverName, L"FILE:",
                        zelkit::kSampleModelId, L"", given, nullptr),
                  0)
            << use;
        int network = 7;
        EXPECT_EQ(timer(0, &network), -1) << use;
        EXPECT_EQ(end(), 0) << use;
    }
    // The first use did fill the new key with the model's values.
    zel::RegistryKey notify(
        HKEY_CURRENT_USER,
        std::wstring(zel::layout::kLocalTargetList) + L"\\P0000000000000000\\Notify", false);
    EXPECT_EQ(notify.QueryDword(L"012", 9), 1u);
}

}  // namespace
}  // namespace zeltest
