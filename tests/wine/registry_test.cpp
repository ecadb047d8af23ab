// The registry key classes, the redirection of machine reads to the driver's install-data
// helper, and the monitoring mask, against Wine's registry and spooler and the sample driver.
#include "foundation/registry_key.h"

#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include "foundation/monitor_mask.h"
#include "foundation/registry_layout.h"
#include "foundation/registry_redirect.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zel {
namespace {

// Every Registry test works under this key in HKEY_CURRENT_USER, and TearDown removes it with
// everything below it.
constexpr wchar_t kTestKey[] = L"Software\\KAVRO\\ZEL3\\ZelTest";

class Registry : public ::testing::Test {
  protected:
    // The third constructor argument chooses whether a missing key is created. TearDown only opens
    // the parent and deletes the ZelTest subtree, so each test starts without the key.
    void TearDown() override {
        RegistryKey parent(HKEY_CURRENT_USER, L"Software\\KAVRO\\ZEL3", false, KEY_ALL_ACCESS);
        parent.DeleteKeyTree(L"ZelTest");
    }
};

// Create answers true only when it made the key. A second Create on the same path answers false
// but still opens the key, so a value written through one handle reads back through the other.
TEST_F(Registry, CreateAnswersTrueOnlyForANewKeyButLeavesAnExistingOneOpen) {
    RegistryKey key;
    EXPECT_TRUE(key.Create(HKEY_CURRENT_USER, kTestKey));
    EXPECT_TRUE(key.IsOpen());
    RegistryKey again;
    EXPECT_FALSE(again.Create(HKEY_CURRENT_USER, kTestKey));
    EXPECT_TRUE(again.IsOpen());
    EXPECT_TRUE(again.SetDword(L"Timer", 10));
    EXPECT_EQ(key.QueryDword(L"Timer", 0), 10u);
}

TEST_F(Registry, ReadsFallBackToTheirDefaults) {
    RegistryKey key(HKEY_CURRENT_USER, kTestKey, true);
    ASSERT_TRUE(key.SetString(L"Name", L"KAVRO ZJ5000 series"));
    EXPECT_EQ(key.QueryString(L"Name", L"-"), L"KAVRO ZJ5000 series");
    // The size counts bytes, two per character, with no room kept for a terminator: 8 gives the
    // four characters "KAVR".
    EXPECT_EQ(key.QueryString(L"Name", L"-", 8), L"KAVR") << "a fixed size cuts the text";
    // QueryDword on a REG_SZ value answers the given default, not a parse of the text.
    EXPECT_EQ(key.QueryDword(L"Name", 7), 7u) << "a text is no number";
    EXPECT_EQ(key.QueryString(L"Absent", L"default"), L"default");
    EXPECT_EQ(key.QueryDword(layout::kPopupPosX, layout::kNoPopupPosition),
              layout::kNoPopupPosition);
    // Without create, a missing key stays closed. Reads then give their defaults, writes fail and
    // enumeration answers an empty name.
    RegistryKey closed(HKEY_CURRENT_USER, L"Software\\KAVRO\\ZEL3\\NoSuchKey", false);
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_EQ(closed.QueryDword(L"Timer", 3), 3u);
    EXPECT_FALSE(closed.SetDword(L"Timer", 3));
    EXPECT_EQ(closed.EnumKey(0), L"");
}

// A text value as raw bytes: an odd length or a missing terminator is what another writer may
// leave.
void SetRawText(HKEY key, const wchar_t* name, DWORD type, const char* bytes, DWORD size) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes), size),
              ERROR_SUCCESS);
}

// Traced through the cases: 5 bytes "a\0b\0c" drops the odd last byte, leaving 4 bytes, "ab".
// "a\0\0\0b\0" ends at its first zero character, so "a". One byte is half a character, so "".
TEST_F(Registry, TextsEndWithinTheStoredBytes) {
    RegistryKey key(HKEY_CURRENT_USER, kTestKey, true);
    struct RawText {
        DWORD type;
        const char* bytes;
        DWORD size;
        const wchar_t* expected;
    };
    // UTF-16 little-endian bytes; a last odd byte is half a character and is left out.
    const RawText cases[] = {
        {REG_SZ, "a\0b\0c", 5, L"ab"},
        {REG_SZ, "a\0b\0", 4, L"ab"},
        {REG_EXPAND_SZ, "%\0x\0%\0", 6, L"%x%"},
        {REG_SZ, "a\0\0\0b\0", 6, L"a"},
        {REG_SZ, "a", 1, L""},
        {REG_SZ, "", 0, L""},
    };
    // The member QueryString and the free QueryRegistryString with size 0 must agree on every
    // case.
    for (const RawText& c : cases) {
        SetRawText(key.Handle(), L"Raw", c.type, c.bytes, c.size);
        EXPECT_EQ(key.QueryString(L"Raw", L"-"), c.expected) << c.size << " bytes";
        EXPECT_EQ(QueryRegistryString(key.Handle(), L"Raw", L"-", 0), c.expected);
    }
    // Seven stored bytes with a size of 4 give two characters, even though more text is stored.
    SetRawText(key.Handle(), L"Raw", REG_SZ, "a\0b\0c\0d", 7);
    EXPECT_EQ(key.QueryString(L"Raw", L"-", 4), L"ab") << "a fixed size still cuts";
}

// The status value is read as raw bytes: a zero byte inside it neither ends nor shortens what
// QueryStatus returns.
TEST_F(Registry, StatusIsKeptAsBinary) {
    RegistryKey key(HKEY_CURRENT_USER, kTestKey, true);
    // With no status value stored, the size is 0 and the pointer is null.
    EXPECT_EQ(key.QueryStatusSize(), 0u);
    EXPECT_EQ(key.QueryStatus(), nullptr);
    const BYTE reply[] = {'@', 'B', 'D', 'C', 0, 1, 2};
    ASSERT_EQ(RegSetValueExW(key.Handle(), layout::kStatus, 0, REG_BINARY, reply, sizeof(reply)),
              ERROR_SUCCESS);
    DWORD size = 0;
    // QueryStatus hands back an owning pointer and writes the byte count through its argument.
    const auto stored = key.QueryStatus(&size);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(size, sizeof(reply));
    EXPECT_EQ(std::memcmp(stored.get(), reply, sizeof(reply)), 0);
}

TEST_F(Registry, DeleteKeyTreeRemovesNestedKeysAndEnumerationNamesThem) {
    {
        RegistryKey deep(HKEY_CURRENT_USER, std::wstring(kTestKey) + L"\\P01\\IC_JP\\PopupInk00",
                         true);
        ASSERT_TRUE(deep.IsOpen());
        RegistryKey other(HKEY_CURRENT_USER, std::wstring(kTestKey) + L"\\P02", true);
        other.SetDword(L"Setting", 0);
    }
    RegistryKey list(HKEY_CURRENT_USER, kTestKey, false, KEY_ALL_ACCESS);
    // EnumKey answers names by index, here in name order, and gives an empty name past the last
    // subkey.
    EXPECT_EQ(list.EnumKey(0), L"P01");
    EXPECT_EQ(list.EnumKey(1), L"P02");
    EXPECT_EQ(list.EnumKey(2), L"");
    // DeleteKeyTree removes P01 together with its nested IC_JP\PopupInk00, and answers false for a
    // name that does not exist.
    EXPECT_TRUE(list.DeleteKeyTree(L"P01"));
    EXPECT_EQ(list.EnumKey(0), L"P02");
    RegistryKey p02(HKEY_CURRENT_USER, std::wstring(kTestKey) + L"\\P02", false);
    EXPECT_EQ(p02.EnumValue(0), L"Setting");
    EXPECT_FALSE(list.DeleteKeyTree(L"NoSuchKey"));
}

class Redirect : public ::testing::Test {
  protected:
    // Every redirect test needs the sample driver installed, because the install-data helper is
    // looked up through it.
    void SetUp() override { zeltest::EnsureSampleDriver(); }
};

// The scope lives only for this expression, so redirection is already off again when the result is
// returned.
int RedirectResult(int kind, const std::wstring& name) {
    return RegistryRedirectScope(kind, name).Result();
}

TEST_F(Redirect, MachineReadsComeFromTheDriversInstallData) {
    zeltest::ScopedInstallData installData({});
    {
        // A result of 1 means machine reads now go to the helper. A nested scope for the same
        // printer also answers 1.
        RegistryRedirectScope redirect(kRedirectByPrinter, zelkit::kSamplePrinterName);
        ASSERT_EQ(redirect.Result(), 1);
        EXPECT_TRUE(IsRegistryRedirected());
        RegistryRedirectScope again(kRedirectByPrinter, zelkit::kSamplePrinterName);
        EXPECT_EQ(again.Result(), 1);
        MachineKeyReader common(layout::kZelCommonKey);
        ASSERT_TRUE(common.IsOpen());
        EXPECT_EQ(common.QueryDword(layout::kRstFreplace), 1u);
        EXPECT_EQ(common.QueryString(layout::kErrBdApiInUse, L"-"), L"on");
        EXPECT_EQ(common.QueryString(layout::kErrOthers, L"absent"), L"absent");
        // A missing value reads as the default of 0 when no default is given.
        EXPECT_EQ(common.QueryDword(layout::kErrOthers), 0u);
        MachineKeyReader unknown(L"Software\\KAVRO\\NotInTheInstallData");
        EXPECT_FALSE(unknown.IsOpen());
        EXPECT_EQ(unknown.QueryString(L"x", L"default"), L"default");
        EXPECT_EQ(unknown.QueryDword(L"x"), 0u);
    }
    // Leaving the scopes switches redirection off.
    EXPECT_FALSE(IsRegistryRedirected());
    // Off again: the machine registry answers, and it holds no such key.
    MachineKeyReader common(layout::kZelCommonKey);
    EXPECT_FALSE(common.IsOpen());
}

TEST_F(Redirect, TextsFromTheHelperEndWithinTheBytesItAnswers) {
    zeltest::ScopedInstallData installData({});
    // The result must be 1, or the driver key below would be read from the machine registry.
    RegistryRedirectScope redirect(kRedirectByPrinter, zelkit::kSamplePrinterName);
    ASSERT_EQ(redirect.Result(), 1);
    MachineKeyReader driver(std::wstring(layout::kZelDriverKeyPrefix) + zelkit::kSampleDriverName);
    ASSERT_TRUE(driver.IsOpen());
    // The helper answers "ZJ5000" cut to a number of bytes, without its terminator.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"14", L"ZJ5000"}, {L"12", L"ZJ5000"}, {L"7", L"ZJ5"}, {L"6", L"ZJ5"}, {L"1", L""}};
    for (const auto& c : cases) {
        // ZEL_AUD_TEXT_BYTES sets how many bytes the helper answers. 14 and 12 bytes give all six
        // characters. 7 bytes drops the odd byte and keeps 6 bytes, "ZJ5". 1 byte gives "".
        SetEnvironmentVariableW(L"ZEL_AUD_TEXT_BYTES", c.first);
        EXPECT_EQ(driver.QueryString(L"ModelID", L"-"), c.second) << c.first << " bytes";
    }
    // Clearing the variable lets later tests get the helper's full text.
    SetEnvironmentVariableW(L"ZEL_AUD_TEXT_BYTES", nullptr);
}

TEST_F(Redirect, FindsTheHelperByDriverNameWithoutRegardToCase) {
    zeltest::ScopedInstallData installData({});
    // The lookup by driver name ignores case, so this mixed-case name still finds a helper path.
    EXPECT_NE(FindInstallHelper(kRedirectByDriver, L"kavro zj5000 SERIES"), L"");
    RegistryRedirectScope redirect(kRedirectByDriver, zelkit::kSampleDriverName);
    ASSERT_EQ(redirect.Result(), 1);
    MachineKeyReader common(layout::kZelCommonKey);
    EXPECT_EQ(common.QueryDword(layout::kRstFreplace), 1u);
}

TEST_F(Redirect, FailsWithoutAHelperToLoad) {
    // An empty or unknown printer or driver name fails with -1.
    EXPECT_EQ(RedirectResult(kRedirectByPrinter, L""), -1);
    EXPECT_EQ(RedirectResult(kRedirectByPrinter, L"No Such Printer"), -1);
    EXPECT_EQ(RedirectResult(kRedirectByDriver, L"No Such Driver"), -1);
    // A data file that names a helper that is not there (under either architecture's key).
    zeltest::ScopedFileContent dataFile(
        zeltest::InstalledDriverFolder() + L"\\ZJ5000.INI",
        "[User Mode Printer Driver Information]\r\nSADatI=ZJINST.DAT\r\n"
        "KVAUD64=NOHELPER.DLL\r\nKVAUD01=NOHELPER.DLL\r\n");
    // A helper that is named in the data file but cannot be loaded also fails with -1, and
    // redirection stays off.
    RegistryRedirectScope redirect(kRedirectByPrinter, zelkit::kSamplePrinterName);
    EXPECT_EQ(redirect.Result(), -1);
    EXPECT_FALSE(IsRegistryRedirected());
}

TEST(MonitorMask, FollowsThePrinterDataAndTreatsAMissingPrinterAsMasked) {
    zeltest::EnsureSampleDriver();
    // An empty printer name is not masked, while a printer that cannot be found counts as masked.
    EXPECT_FALSE(IsMonitorMasked(L""));
    EXPECT_TRUE(IsMonitorMasked(L"No Such Printer"));
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(
        OpenPrinterW(const_cast<wchar_t*>(zelkit::kSamplePrinterName), &printer, &defaults));
    auto setMask = [&](DWORD value) {
        return SetPrinterDataW(printer, const_cast<wchar_t*>(layout::kMonitorMaskValue), REG_DWORD,
                               reinterpret_cast<BYTE*>(&value), sizeof(value));
    };
    // (Wine has no DeletePrinterData: 0 stands for "not masked" here.)
    ASSERT_EQ(setMask(0), static_cast<DWORD>(ERROR_SUCCESS));
    // Of the values written here, only 1 masks: both 0 and 2 read as not masked.
    EXPECT_FALSE(IsMonitorMasked(zelkit::kSamplePrinterName));
    ASSERT_EQ(setMask(1), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(IsMonitorMasked(zelkit::kSamplePrinterName));
    ASSERT_EQ(setMask(2), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(IsMonitorMasked(zelkit::kSamplePrinterName));
    // Resetting to 0 leaves the sample printer unmasked for later tests.
    setMask(0);
    ClosePrinter(printer);
}

}  // namespace
}  // namespace zel
