// Install data and the per-driver lookups, found through Wine's spooler and the sample driver.
#include "foundation/install_data.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/driver_values.h"
#include "foundation/lookup_scope.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zel {
namespace {

using zelkit::kSampleDriverName;
using zelkit::kSampleInstallFolder;
using zelkit::kSampleModelId;
using zelkit::kSamplePrinterName;
using zeltest::ScopedFileContent;
using zeltest::ScopedInstallData;

// The section of the driver's data that every lookup below reads, built from the sample driver's
// name.
const std::wstring kDriverKey =
    std::wstring(L"Software\\KAVRO\\ZEL3\\Driver\\") + kSampleDriverName;

class InstallData : public ::testing::Test {
  protected:
    // Runs before each test, so the sample printer and driver are present for the spooler to
    // report.
    void SetUp() override { zeltest::EnsureSampleDriver(); }
};

TEST_F(InstallData, FoundThroughThePrinterAndThroughTheDriver) {
    // Entries live only while the ScopedInstallData object does; a nested one overrides them and
    // the earlier value is back when it goes out of scope.
    ScopedInstallData installData({{"Count", "0x10"}});
    // Value names match whatever their case, as modelid and ModelID find the same entry.
    EXPECT_EQ(GetPrivateRegString(kSamplePrinterName, kDriverKey, L"modelid"), L"ZJ5000");
    EXPECT_EQ(GetPrivateRegStringByDriver(kSampleDriverName, kDriverKey, L"ModelID"), L"ZJ5000");
    // The hex text 0x10 is read as 16.
    EXPECT_EQ(GetPrivateRegDword(kSamplePrinterName, kDriverKey, L"Count"), 16);
    EXPECT_EQ(GetPrivateRegDwordByDriver(kSampleDriverName, kDriverKey, L"Count"), 16);
    // A string entry read as a number gives -1, and a number entry read as a string gives an empty
    // string.
    EXPECT_EQ(GetPrivateRegDword(kSamplePrinterName, kDriverKey, L"ModelID"), -1);
    EXPECT_EQ(GetPrivateRegString(kSamplePrinterName, kDriverKey, L"Count"), L"");
    // The driver is matched exactly, case included.
    EXPECT_EQ(GetPrivateRegStringByDriver(L"kavro zj5000 series", kDriverKey, L"ModelID"), L"");
    EXPECT_EQ(GetPrivateRegString(L"No Such Printer", kDriverKey, L"ModelID"), L"");
    // An empty key finds nothing.
    EXPECT_EQ(GetPrivateRegString(kSamplePrinterName, L"", L"ModelID"), L"");
}

TEST_F(InstallData, DriverDirStandsForTheSpoolersDriverFolder) {
    // DRIVERDIR stands for the installed driver folder and is joined with the quoted text that
    // follows the plus sign.
    ScopedInstallData installData({{"Profile", "DRIVERDIR+\"\\ZJ5000.INI\""}});
    const std::wstring folder = zeltest::InstalledDriverFolder();
    EXPECT_EQ(GetPrivateRegString(kSamplePrinterName, kDriverKey, L"Profile"),
              folder + L"\\ZJ5000.INI");
    EXPECT_NE(folder.find(L"spool\\drivers"), std::wstring::npos) << folder.c_str();
}

TEST_F(InstallData, InstallPathMustExistAndGetsOneBackslash) {
    ScopedInstallData installData(
        {{"InstallPath", "\"C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000\\\""}});
    // The entry ends in a backslash and the result still ends in exactly one; without a printer
    // name the driver alone is enough, while without a model ID nothing is found.
    EXPECT_EQ(GetInstallPath(kSampleDriverName, kSampleModelId, kSamplePrinterName),
              std::wstring(kSampleInstallFolder) + L"\\");
    EXPECT_EQ(GetInstallPath(kSampleDriverName, kSampleModelId, L""),
              std::wstring(kSampleInstallFolder) + L"\\");
    EXPECT_EQ(GetInstallPath(kSampleDriverName, L"", kSamplePrinterName), L"");
    // Overrides the path with a folder that does not exist, which makes the lookup empty.
    ScopedInstallData missing({{"InstallPath", "\"C:\\No\\Such\\Folder\""}});
    EXPECT_EQ(GetInstallPath(kSampleDriverName, kSampleModelId, kSamplePrinterName), L"");
}

TEST_F(InstallData, DriverValuesMustFitAPathBuffer) {
    const std::string longText(300, 'x');
    ScopedInstallData installData({{"Long", "\"" + longText + "\""}});
    std::wstring value = L"unchanged";
    EXPECT_FALSE(
        GetDriverValue(L"Long", kSampleDriverName, kSampleModelId, kSamplePrinterName, &value));
    EXPECT_EQ(value, L"unchanged");
    EXPECT_TRUE(
        GetDriverValue(L"ModelID", kSampleDriverName, kSampleModelId, kSamplePrinterName, &value));
    EXPECT_EQ(value, L"ZJ5000");
}

TEST_F(InstallData, DriverFilePathFallsBackToTheInstallFolder) {
    const std::wstring folder = std::wstring(kSampleInstallFolder) + L"\\";
    // A two-byte file stands in the install folder for the lookups below to find.
    ScopedFileContent helper(folder + L"ZLSRV.EXE", "MZ");
    {
        // The Helper entry names a file that is not there, so the default name is looked for in
        // the install folder instead; an empty or missing default name gives an empty result.
        ScopedInstallData installData({{"Helper", "\"" + std::string("C:\\none\\x.exe") + "\""}});
        EXPECT_EQ(GetDriverFilePath(L"Helper", L"ZLSRV.EXE", kSampleDriverName, kSampleModelId,
                                    kSamplePrinterName),
                  folder + L"ZLSRV.EXE");
        EXPECT_EQ(GetDriverFilePath(L"Helper", L"", kSampleDriverName, kSampleModelId,
                                    kSamplePrinterName),
                  L"");
        EXPECT_EQ(GetDriverFilePath(L"Helper", L"MISSING.EXE", kSampleDriverName, kSampleModelId,
                                    kSamplePrinterName),
                  L"");
    }
    const std::string named = "C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000\\ZLSRV.EXE";
    // The entry names the existing file directly, so it is found with no default name at all.
    ScopedInstallData installData({{"Helper", "\"" + named + "\""}});
    EXPECT_EQ(
        GetDriverFilePath(L"Helper", L"", kSampleDriverName, kSampleModelId, kSamplePrinterName),
        folder + L"ZLSRV.EXE");
}

TEST_F(InstallData, ServicePathNamesTheServiceProgram) {
    const std::wstring folder = std::wstring(kSampleInstallFolder) + L"\\";
    {
        // With no ZELSRV_NAME entry the default program name in the install folder is used; the
        // entry below replaces only the file name.
        ScopedInstallData installData({});
        EXPECT_EQ(GetServicePath(kSampleDriverName, kSampleModelId, kSamplePrinterName),
                  folder + L"ZLSRV.EXE");
    }
    ScopedInstallData installData({{"ZELSRV_NAME", "\"ZLSRV2.EXE\""}});
    EXPECT_EQ(GetServicePath(kSampleDriverName, kSampleModelId, kSamplePrinterName),
              folder + L"ZLSRV2.EXE");
}

TEST_F(InstallData, BdApiVersionByPrinterOrDriverIsZeroWhenAbsent) {
    {
        ScopedInstallData installData({{"BDAPI_VERSION", "4"}});
        // The version is found from the printer name alone or from the driver name alone.
        EXPECT_EQ(GetBdApiVersion(L"", kSamplePrinterName), 4);
        EXPECT_EQ(GetBdApiVersion(kSampleDriverName, L""), 4);
    }
    // std::nullopt removes the entry, so the version falls back to 0, as it does for a printer
    // that does not exist.
    ScopedInstallData installData({{"BDAPI_VERSION", std::nullopt}});
    EXPECT_EQ(GetBdApiVersion(L"", kSamplePrinterName), 0);
    EXPECT_EQ(GetBdApiVersion(L"", L"No Such Printer"), 0);
}

TEST_F(InstallData, ParsedOnceWhileUnchangedAndReadAgainWhenRewritten) {
    ScopedInstallData installData({{"Count", "0x10"}});
    EXPECT_EQ(GetPrivateRegDword(kSamplePrinterName, kDriverKey, L"Count"), 16);
    // The parse count after the first lookup; later lookups of the unchanged file, by printer or
    // by driver, must leave it as it is.
    const unsigned long parses = InstallDataParseCount();
    EXPECT_EQ(GetPrivateRegDwordByDriver(kSampleDriverName, kDriverKey, L"Count"), 16);
    EXPECT_EQ(GetPrivateRegString(kSamplePrinterName, kDriverKey, L"ModelID"), L"ZJ5000");
    EXPECT_EQ(InstallDataParseCount(), parses) << "the unchanged file is not parsed again";
    {
        ScopedInstallData longer({{"Count", "0x100"}});
        // A longer file is read again at once, and the restored one after the scope gives 16
        // again.
        EXPECT_EQ(GetPrivateRegDword(kSamplePrinterName, kDriverKey, L"Count"), 256);
    }
    EXPECT_EQ(GetPrivateRegDword(kSamplePrinterName, kDriverKey, L"Count"), 16);
    // Rewritten later with a content of the same size: the time tells.
    Sleep(50);
    ScopedInstallData sameSize({{"Count", "0x11"}});
    EXPECT_EQ(GetPrivateRegDword(kSamplePrinterName, kDriverKey, L"Count"), 17);
}

// Inside a scope the spooler is asked once per printer and driver; the answers are the same.
TEST_F(InstallData, ALookupScopeChangesNoAnswer) {
    ScopedInstallData installData(
        {{"InstallPath", "\"C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000\\\""}, {"BDAPI_VERSION", "4"}});
    // Collects answers from every kind of lookup, including ones that find nothing, so they can be
    // compared inside and outside the scope.
    auto answers = [] {
        return std::vector<std::wstring>{
            GetPrinterDriverName(kSamplePrinterName),
            GetInstallPath(kSampleDriverName, kSampleModelId, kSamplePrinterName),
            GetInstallPath(kSampleDriverName, kSampleModelId, L""),
            std::to_wstring(GetBdApiVersion(L"", kSamplePrinterName)),
            std::to_wstring(GetBdApiVersion(kSampleDriverName, L"")),
            GetPrivateRegString(kSamplePrinterName, kDriverKey, L"ModelID"),
            GetPrivateRegString(L"No Such Printer", kDriverKey, L"ModelID"),
            GetPrivateRegStringByDriver(L"kavro zj5000 series", kDriverKey, L"ModelID")};
    };
    const std::vector<std::wstring> outside = answers();
    EXPECT_EQ(outside[0], kSampleDriverName);
    LookupScope scope;
    // The first call inside the scope asks the spooler; the second is answered from what the scope
    // kept, and both must match what was answered outside it.
    EXPECT_EQ(answers(), outside);
    EXPECT_EQ(answers(), outside) << "asked again from memory";
}

TEST_F(InstallData, ADriverWithoutItsInstallDataEntryAnswersNothing) {
    // No install data entries, and a data file in the driver folder holding only an unrelated
    // section, so every lookup comes back empty.
    ScopedInstallData installData({});
    ScopedFileContent dataFile(zeltest::InstalledDriverFolder() + L"\\ZJ5000.INI",
                               "[User Mode Printer Driver Information]\r\nKVAUD64=ZLAUD64.DLL\r\n");
    EXPECT_EQ(GetPrivateRegString(kSamplePrinterName, kDriverKey, L"ModelID"), L"");
    EXPECT_EQ(GetInstallPath(kSampleDriverName, kSampleModelId, kSamplePrinterName), L"");
    EXPECT_EQ(GetServicePath(kSampleDriverName, kSampleModelId, kSamplePrinterName), L"");
}

}  // namespace
}  // namespace zel
