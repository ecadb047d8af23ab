// Cartridge texts, the driver's model name and the driver settings library, from the sample
// driver as the spooler reports it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "status/driver_info.h"
#include "status/driver_settings_library.h"
#include "status/ink_status_url.h"
#include "status/prn_ink_info.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"

namespace zeltest {
namespace {

class CartridgeTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureSampleDriver();
        // The resource DLL is loaded as a data file, so only its resources are read and none of
        // its code runs.
        m_resources = LoadLibraryExW((InstalledDriverFolder() + L"\\ZJRES_EN.DLL").c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_resources, nullptr);
    }
    void TearDown() override { FreeLibrary(m_resources); }
    HMODULE m_resources = nullptr;
};

TEST_F(CartridgeTexts, NameFollowedByTheDriversTypeText) {
    zel::CPrnInkInfo ink(m_resources);
    // The result is the printer name joined directly to the type text, with no separator.
    const wchar_t* name = ink.GetCardridgeTypeNum(kSamplePrinter, 1050, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, L"KAVRO ZJ5000 seriesZJI-BK50");
    EXPECT_EQ(ink.GetCardridgeTypeNum(kSamplePrinter, 1050, 16), nullptr) << "no key for 16";
    EXPECT_EQ(ink.GetCardridgeTypeNum(kSamplePrinter, 1050, 7), nullptr) << "DY is not listed";
    EXPECT_EQ(ink.GetCardridgeTypeNum(kSamplePrinter, 999, 0), nullptr) << "no such string";
    EXPECT_STREQ(name, L"KAVRO ZJ5000 seriesZJI-BK50") << "a failure keeps the last result";
    // The data file read for one printer does not answer for another.
    EXPECT_EQ(ink.GetCardridgeTypeNum(L"No such printer", 1050, 0), nullptr);
}

TEST_F(CartridgeTexts, TypeTextReadVertically) {
    zel::CPrnInkInfo ink(m_resources);
    // The vertical form joins several type texts with CRLF: index 1 gives two texts and index 2
    // gives one. Index 15 and -1 fail.
    wchar_t buffer[zel::kTypeTextChars] = {};
    ASSERT_TRUE(ink.GetVifInkInfoVertical(kSamplePrinter, 1, buffer));
    EXPECT_STREQ(buffer, L"ZJI-C50\r\nZJI-M50");
    ASSERT_TRUE(ink.GetVifInkInfoVertical(kSamplePrinter, 2, buffer));
    EXPECT_STREQ(buffer, L"ZJI-C50");
    EXPECT_FALSE(ink.GetVifInkInfoVertical(kSamplePrinter, 15, buffer));
    EXPECT_FALSE(ink.GetVifInkInfoVertical(kSamplePrinter, -1, buffer));
}

TEST(DriverInformation, ModelNameAndSettingsLibrary) {
    EnsureSampleDriver();
    // The driver is looked up by printer name; an unknown printer gives an invalid object rather
    // than an error.
    const zel::CDriverInfo driver(kSamplePrinter);
    ASSERT_TRUE(driver.IsValid());
    EXPECT_EQ(driver.ModelName(), L"KAVRO ZJ5000");
    EXPECT_FALSE(zel::CDriverInfo(L"No such printer").IsValid());

    // The install data is present but has no entries; the settings library must still be usable.
    ScopedInstallData installData({});
    const zel::CDriverSettingsLibrary settings(kSampleDriver, kSampleModel, kSamplePrinter,
                                               kSamplePort);
    EXPECT_TRUE(settings.IsUsable());
    EXPECT_EQ(settings.HelpFile(driver.DataFile()),
              L"C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000\\ZJ5000.CHM");
}

// The ink levels in the maker's address pattern, with the model and country header on request.
TEST_F(CartridgeTexts, InkStatusAddress) {
    const std::wstring dataFile = TempFolder() + L"zel-inkurl.ini";
    WriteFileBytes(dataFile,
                   "[ZJ5000]\r\nEnableStatUrl=1\r\nEnableStUrlHdr=1\r\n"
                   "IOURLMDL=ZJ5000U\r\n[OTHER]\r\nEnableStatUrl=0\r\n");
    // Slots 0 to 2 are set to 75, 254 and 0. In the address, 254 appears as NA, 0 stays 0, and the
    // slots past InkCount are NA too.
    zel::StatusRecord record{};
    record.InkCount = 3;
    record.Ink[0] = 75;
    record.Ink[1] = 254;
    record.Ink[2] = 0;
    const zel::InkStatusUrlSource source{m_resources, dataFile, L"ZJ5000"};
    EXPECT_EQ(zel::GetInkStatusURL(&record, 0, source), L"&ink=6,75,NA,0,NA,NA,NA");
    // With no record, every value is NA, and the list still starts with 6 and has six values.
    EXPECT_EQ(zel::GetInkStatusURL(nullptr, 0, source), L"&ink=6,NA,NA,NA,NA,NA,NA");
    const std::wstring withHeader = zel::GetInkStatusURL(&record, 1, source);
    // With the header requested, the address starts with the model from IOURLMDL, and the ink list
    // follows.
    EXPECT_EQ(withHeader.rfind(L"http://www.example.invalid/ink?mdl=ZJ5000U&cty=", 0), 0u);
    EXPECT_NE(withHeader.find(L"&ink=6,75,NA,0,NA,NA,NA"), std::wstring::npos);
    // A section with EnableStatUrl=0 gives an empty string even when the header is requested.
    EXPECT_EQ(zel::GetInkStatusURL(&record, 1, {m_resources, dataFile, L"OTHER"}), L"");
    DeleteFileW(dataFile.c_str());
}

}  // namespace
}  // namespace zeltest
