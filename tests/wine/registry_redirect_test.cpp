// Machine reads switched to a driver's install-data helper for one call at a time: the helper is
// let go when the call ends, and each driver's reads come from its own helper.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/base_info.h"
#include "api/exports.h"
#include "foundation/registry_layout.h"
#include "foundation/registry_redirect.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zeltest {
namespace {

#if defined(_WIN64)
// The sample driver's helper name for this build's bitness. The tests check that it is no longer
// loaded once a call ends.
constexpr wchar_t kSampleHelper[] = L"ZLAUD64.DLL";
#else
constexpr wchar_t kSampleHelper[] = L"ZLAUD32.DLL";
#endif
constexpr wchar_t kSecondDriver[] = L"KAVRO ZJ7000 series";
// The kit's helper is copied under this name, so GetModuleHandleW can tell the second driver's
// helper from the sample's.
constexpr wchar_t kSecondHelper[] = L"ZLAUD7K.DLL";

// A second driver beside the sample one, in the same driver folder: its data file names its own
// helper (a copy of the kit's) and its own install data, where "RST_FREPLACE" is 7, not 1.
void EnsureSecondDriver() {
    // Installs once per process. A failed ASSERT returns before the flag is set, so the next test
    // tries again.
    static bool installed = false;
    if (installed) return;
    EnsureSampleDriver();
    // An existing folder is reused, and CopyFileW with FALSE overwrites earlier copies.
    const std::wstring source = TempFolder() + L"zel-second-driver\\";
    CreateDirectoryW(source.c_str(), nullptr);
    const std::wstring kit = zelkit::DefaultSampleSourceFolder();
    ASSERT_TRUE(CopyFileW((kit + L"ZJDRV.DLL").c_str(), (source + L"ZJDRV.DLL").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((kit + kSampleHelper).c_str(), (source + kSecondHelper).c_str(), FALSE));
    // Both helper entries name the copy, and SADatI names the install data written next.
    WriteFileBytes(source + L"ZJ7000.INI",
                   "[User Mode Printer Driver Information]\r\nSADatI=ZJ7INST.DAT\r\n"
                   "KVAUD64=ZLAUD7K.DLL\r\nKVAUD01=ZLAUD7K.DLL\r\n");
    // Sets RST_FREPLACE under the common key to 7. Reads through the sample driver's helper give
    // 1, which is how CommonValue tells the helpers apart.
    WriteFileBytes(source + L"ZJ7INST.DAT",
                   "[Install]\r\n"
                   "REGPATH=CMN,\"HKEY_LOCAL_MACHINE\\Software\\KAVRO\\ZEL3\\ZELCommon\"\r\n"
                   "REGENTER=CMN,\"RST_FREPLACE\",7\r\n");
    // Mutable copies, because DRIVER_INFO_3W takes non-const pointers.
    std::wstring driverFile = source + L"ZJDRV.DLL";
    std::wstring dataFile = source + L"ZJ7000.INI";
    std::wstring dependents = source + L"ZJ7INST.DAT";
    // pDependentFiles is a list of null-terminated names ended by an empty one. The pushed nulls
    // end each name, and the string's own terminator ends the list.
    dependents.push_back(L'\0');
    dependents += source + kSecondHelper;
    dependents.push_back(L'\0');
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pName = const_cast<wchar_t*>(kSecondDriver);
    info.pDriverPath = &driverFile[0];
    info.pDataFile = &dataFile[0];
    info.pConfigFile = &driverFile[0];
    info.pDependentFiles = &dependents[0];
    // Copies the named files from their folder into the driver folder, where HelperPath looks. The
    // error code is printed on failure.
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info),
                                    APD_COPY_ALL_FILES | APD_COPY_FROM_DIRECTORY))
        << GetLastError();
    installed = true;
}

// Full path in the installed driver folder, so GetModuleHandleW matches only a helper loaded from
// there.
std::wstring HelperPath(const wchar_t* helper) { return InstalledDriverFolder() + L"\\" + helper; }

// Reads through whatever redirection is active at the time of the call: 7 under the second driver
// and 1 under the sample.
DWORD CommonValue() {
    zel::MachineKeyReader common(zel::layout::kZelCommonKey);
    return common.QueryDword(zel::layout::kRstFreplace);
}

class RedirectLifeCycle : public ::testing::Test {
  protected:
    void SetUp() override { EnsureSecondDriver(); }
    ScopedInstallData m_installData{{}};
};

TEST_F(RedirectLifeCycle, AnExportLetsTheHelperGoBeforeItReturns) {
    ScopedScenario scenario(SampleScenario());
    ASSERT_EQ(PrMonitoringStart(nullptr, zelkit::kSamplePrinterName, zelkit::kSampleDriverName,
                                L"FILE:", zelkit::kSampleModelId, L"", L"", nullptr),
              0);
    // Once the export has returned, the helper is no longer loaded and the redirection is off.
    EXPECT_EQ(GetModuleHandleW(HelperPath(kSampleHelper).c_str()), nullptr);
    EXPECT_FALSE(zel::IsRegistryRedirected());
    EXPECT_EQ(PrMonitoringEnd(), 0);
    EXPECT_EQ(PrReleaseRegistry(zelkit::kSamplePrinterName, zelkit::kSampleDriverName, L"FILE:",
                                zelkit::kSampleModelId),
              0);
    EXPECT_EQ(GetModuleHandleW(HelperPath(kSampleHelper).c_str()), nullptr);
}

TEST_F(RedirectLifeCycle, RoundsOfLoadingTheMonitorLeaveNoHelperLoaded) {
    ScopedScenario scenario(SampleScenario());
    // Twenty-five full rounds of loading, starting, ending and freeing the monitor. A helper left
    // loaded by any round would still be found after the loop.
    for (int round = 0; round < 25; ++round) {
        HMODULE library = LoadLibraryW((zelkit::ProgramFolder() + L"zelmon.dll").c_str());
        ASSERT_NE(library, nullptr);
        auto start = reinterpret_cast<PrMonitoringStartFn>(
            reinterpret_cast<void*>(GetProcAddress(library, "PrMonitoringStart")));
        auto end = reinterpret_cast<PrMonitoringEndFn>(
            reinterpret_cast<void*>(GetProcAddress(library, "PrMonitoringEnd")));
        ASSERT_EQ(start(nullptr, zelkit::kSamplePrinterName, zelkit::kSampleDriverName, L"FILE:",
                        zelkit::kSampleModelId, L"", L"", nullptr),
                  0);
        EXPECT_EQ(end(), 0);
        FreeLibrary(library);
    }
    EXPECT_EQ(GetModuleHandleW(HelperPath(kSampleHelper).c_str()), nullptr);
}

TEST_F(RedirectLifeCycle, EachDriversReadsComeFromItsOwnHelper) {
    // The holder filled for the sample driver, as an export does, leaves nothing switched on.
    zel::CBaseInfo info;
    ASSERT_EQ(info.SetPrinterInformation(zelkit::kSamplePrinterName, zelkit::kSampleDriverName,
                                         L"FILE:", zelkit::kSampleModelId, L"", L""),
              1);
    EXPECT_FALSE(zel::IsRegistryRedirected());
    {
        // Reads inside this scope come from the second driver's helper, and leaving the scope
        // unloads it.
        zel::RegistryRedirectScope second(zel::kRedirectByDriver, kSecondDriver);
        ASSERT_EQ(second.Result(), 1);
        EXPECT_EQ(CommonValue(), 7u);
    }
    EXPECT_EQ(GetModuleHandleW(HelperPath(kSecondHelper).c_str()), nullptr);
    // Left open until the test ends; reads through the sample's helper give 1.
    zel::RegistryRedirectScope sample(zel::kRedirectByDriver, zelkit::kSampleDriverName);
    ASSERT_EQ(sample.Result(), 1);
    EXPECT_EQ(CommonValue(), 1u);
}

// A call made inside another one (the printer library called back while a key is made) neither
// ends the outer call's redirection nor leaves it with another driver's helper.
TEST_F(RedirectLifeCycle, NestedCallsGiveTheOuterCallItsOwnHelperBack) {
    // A reader made inside the redirection and used after it, to show that a key keeps its own
    // helper.
    std::unique_ptr<zel::MachineKeyReader> outlives;
    {
        zel::RegistryRedirectScope outer(zel::kRedirectByDriver, zelkit::kSampleDriverName);
        ASSERT_EQ(outer.Result(), 1);
        {
            // The same driver named in different letter case counts as the same, so this scope
            // ends without ending the outer one.
            zel::RegistryRedirectScope same(zel::kRedirectByDriver, L"kavro zj5000 SERIES");
            EXPECT_EQ(same.Result(), 1);
        }
        EXPECT_EQ(CommonValue(), 1u) << "the inner call for the same driver ended nothing";
        // Opened under the sample's helper, before the second driver's scope starts.
        zel::MachineKeyReader openedOutside(zel::layout::kZelCommonKey);
        {
            zel::RegistryRedirectScope other(zel::kRedirectByDriver, kSecondDriver);
            ASSERT_EQ(other.Result(), 1);
            EXPECT_EQ(CommonValue(), 7u);
            EXPECT_EQ(openedOutside.QueryDword(zel::layout::kRstFreplace), 1u)
                << "a key reads through the helper it was opened with";
            {
                // An unknown driver gives -1 and no redirection at all for its scope, rather than
                // keeping the second driver's.
                zel::RegistryRedirectScope missing(zel::kRedirectByDriver, L"No Such Driver");
                EXPECT_EQ(missing.Result(), -1);
                EXPECT_FALSE(zel::IsRegistryRedirected()) << "never another driver's helper";
            }
            // Ending the failed scope gives the second driver's redirection back.
            EXPECT_EQ(CommonValue(), 7u);
        }
        EXPECT_EQ(CommonValue(), 1u);
        // The second helper is gone as soon as its scope ends, while the outer scope still holds
        // the sample's.
        EXPECT_EQ(GetModuleHandleW(HelperPath(kSecondHelper).c_str()), nullptr);
        outlives = std::make_unique<zel::MachineKeyReader>(zel::layout::kZelCommonKey);
    }
    // The end of the outer scope switches redirection off.
    EXPECT_FALSE(zel::IsRegistryRedirected());
    // A key still open keeps its helper loaded until it is closed.
    EXPECT_EQ(outlives->QueryDword(zel::layout::kRstFreplace), 1u);
    outlives.reset();
    EXPECT_EQ(GetModuleHandleW(HelperPath(kSampleHelper).c_str()), nullptr);
}

}  // namespace
}  // namespace zeltest
