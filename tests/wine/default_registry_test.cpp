// The printer information holder and the filling of a printer's key with its defaults, through
// the export and the library's own set-up.
#include "api/base_info.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "api/default_registry.h"
#include "api/exports.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zel {
namespace {

using zelkit::kSampleDriverName;
using zelkit::kSampleModelId;
using zelkit::kSamplePrinterName;

// Fixture: each test begins and ends with the KVLTarget and KVNTarget subtrees under the data key
// removed, so a printer key made by one test is never found by the next.
class DefaultRegistry : public ::testing::Test {
  protected:
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        // Runs after the sample driver is ensured, so each test starts from empty target lists
        // even if an earlier run left entries behind.
        DeleteLists();
    }
    void TearDown() override { DeleteLists(); }
    static void DeleteLists() {
        RegistryKey data(HKEY_CURRENT_USER, layout::kZelDataKey, false, KEY_ALL_ACCESS);
        data.DeleteKeyTree(L"KVLTarget");
        data.DeleteKeyTree(L"KVNTarget");
    }
    // Path that the fixture's "Profile" expression resolves to: the installed driver folder
    // followed by ZJ5000.INI.
    std::wstring DataFile() { return zeltest::InstalledDriverFolder() + L"\\ZJ5000.INI"; }

    // Install data held for the whole fixture; its "Profile" value joins DRIVERDIR with the file
    // name, and SetPrinterInformation derives the profile path from it.
    zeltest::ScopedInstallData m_installData{{"Profile", "DRIVERDIR+\"\\ZJ5000.INI\""}};
};

TEST_F(DefaultRegistry, HolderNeedsAllFourNamesAndDerivesTheRest) {
    CBaseInfo info;
    // The port is empty here, and the call returns -1 without setting the printer name, so the
    // port is required like the other three names.
    EXPECT_EQ(info.SetPrinterInformation(kSamplePrinterName, kSampleDriverName, L"", kSampleModelId,
                                         L"", L""),
              -1);
    EXPECT_EQ(info.PrinterName(), L"");
    {
        // This scope replaces the install data with an empty set; once it closes, the fixture's
        // "Profile" entry applies again.
        zeltest::ScopedInstallData noProfile({});  // and no "Profile" entry for this model
        // A return of 0 means the names were accepted but no data file was found: the profile
        // stays empty while the model id is still stored.
        EXPECT_EQ(info.SetPrinterInformation(kSamplePrinterName, kSampleDriverName, L"FILE:",
                                             L"NOMODEL", L"", L""),
                  0)
            << "a model without a data file";
        EXPECT_EQ(info.ProfileName(), L"");
        EXPECT_EQ(info.ModelId(), L"NOMODEL");
    }
    // A return of 1 is the full case: the profile comes from the install data and the resource
    // library from the install folder. The user key is P0000000000000000 because the fixture left
    // the local target list empty.
    EXPECT_EQ(info.SetPrinterInformation(kSamplePrinterName, kSampleDriverName, L"FILE:",
                                         kSampleModelId, L"", L""),
              1);
    EXPECT_EQ(info.ProfileName(), DataFile());
    EXPECT_EQ(info.ResourceName(), std::wstring(zelkit::kSampleInstallFolder) + L"\\ZJRES_EN.DLL");
    EXPECT_EQ(info.CurrentUserKey(),
              std::wstring(layout::kLocalTargetList) + L"\\P0000000000000000");
    EXPECT_EQ(info.ZelDriverKey(), std::wstring(layout::kZelDriverKeyPrefix) + kSampleDriverName);
    // Given files are taken as they are.
    EXPECT_EQ(info.SetPrinterInformation(kSamplePrinterName, kSampleDriverName, L"FILE:",
                                         kSampleModelId, L"C:\\given.ini", L"C:\\given.dll"),
              1);
    EXPECT_EQ(info.ProfileName(), L"C:\\given.ini");
    EXPECT_EQ(info.ResourceName(), L"C:\\given.dll");
    // A later call that stops early leaves nothing of the earlier printer.
    EXPECT_EQ(
        info.SetPrinterInformation(L"", kSampleDriverName, L"FILE:", kSampleModelId, L"", L""), -1);
    // Both derived values are cleared, not just the printer name.
    EXPECT_EQ(info.ResourceName(), L"");
    EXPECT_EQ(info.CurrentUserKey(), L"");
}

// The export is reached through GetProcAddress, the way another module calls it.
TEST_F(DefaultRegistry, ExportFillsTheKeyThroughTheModelsPrinterLibrary) {
    // The model's printer library is the monitor library, in the install folder.
    const std::wstring installed = std::wstring(zelkit::kSampleInstallFolder) + L"\\zelmon.dll";
    // FALSE lets the copy overwrite a copy left by an earlier run instead of failing.
    ASSERT_TRUE(
        CopyFileW((zelkit::ProgramFolder() + L"zelmon.dll").c_str(), installed.c_str(), FALSE));
    HMODULE library = LoadLibraryW(L"zelmon.dll");
    // The FARPROC goes through void* to become the export's function type.
    auto setDefaults = reinterpret_cast<PrSetRegDefaultValueFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "PrSetRegDefaultValue")));
    ASSERT_NE(setDefaults, nullptr);
    // 0 is the export's success value; the last argument is left null.
    EXPECT_EQ(setDefaults(kSamplePrinterName, kSampleDriverName, L"FILE:", kSampleModelId, nullptr),
              0);
    std::wstring key;
    // Finding the key in the list (false) proves that the export created the printer's entry.
    ASSERT_EQ(FindPrinterKey(kSamplePrinterName, false, &key), kKeyFound);
    RegistryKey printer(HKEY_CURRENT_USER, key, false);
    // Default 9 makes a missing value fail the check instead of passing as 0 or 1.
    EXPECT_EQ(printer.QueryDword(layout::kSoundNotifyEnable, 9), 1u);
    EXPECT_EQ(printer.QueryDword(layout::kTrayIconEnable, 9), 1u);
    RegistryKey notify(HKEY_CURRENT_USER, key + L"\\Notify", false);
    // The Notify subkey holds one DWORD per notification item, named by its three digits; 012 is
    // on and 002 is off.
    EXPECT_EQ(notify.QueryDword(L"012", 9), 1u);
    EXPECT_EQ(notify.QueryDword(L"002", 9), 0u);
    // An empty printer name makes the export return 1, its failure value.
    EXPECT_EQ(setDefaults(L"", kSampleDriverName, L"FILE:", kSampleModelId, nullptr), 1);
    // The library is freed before its copy is deleted, because Windows does not delete a loaded
    // module's file.
    FreeLibrary(library);
    DeleteFileW(installed.c_str());
}

TEST_F(DefaultRegistry, SetUpReusesThePrintersOwnEntryAndReportsFailure) {
    // The printer's entry sits at number 1 while number 0 is free.
    std::wstring other;
    std::wstring own;
    // The placeholder is created first and takes number 0, so the printer's entry takes number 1.
    ASSERT_EQ(CreatePrinterKey(L"Placeholder", false, &other), kKeyCreated);
    ASSERT_EQ(CreatePrinterKey(kSamplePrinterName, false, &own), kKeyCreated);
    RegistryKey(HKEY_CURRENT_USER, own, false, KEY_ALL_ACCESS)
        .SetDword(layout::kTrayIconSelected, 2);
    RegistryKey list(HKEY_CURRENT_USER, layout::kLocalTargetList, false, KEY_ALL_ACCESS);
    // Deleting number 0 leaves a free lower slot that a fresh entry would take, so reuse can be
    // told apart from creation.
    list.DeleteKeyTree(L"P0000000000000000");

    EXPECT_TRUE(
        CreateDefaultRegistry(kSamplePrinterName, kSampleDriverName, kSampleModelId, L"FILE:"));
    // The only subkey is still number 1, so set-up reused the printer's entry instead of filling
    // slot 0.
    EXPECT_EQ(list.EnumKey(0), L"P0000000000000001");
    EXPECT_EQ(list.EnumKey(1), L"") << "no second entry for the same printer";
    RegistryKey entry(HKEY_CURRENT_USER, own, false);
    // The timer default of 10 was written into the reused entry. The default of 0 makes a missing
    // value fail.
    EXPECT_EQ(entry.QueryDword(layout::kTimer, 0), 10u);

    // For the rest of the test, the data file's model section has SoundNotifyEnable and no ITEM
    // lines.
    zeltest::ScopedFileContent noItems(DataFile(), "[ZJ5000]\r\nSoundNotifyEnable=1\r\n");
    EXPECT_FALSE(
        CreateDefaultRegistry(kSamplePrinterName, kSampleDriverName, kSampleModelId, L"FILE:"))
        << "defaults that could not be written are a failure";
}

}  // namespace
}  // namespace zel
