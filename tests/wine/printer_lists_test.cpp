// The user's printer lists in Wine's registry, with the sample printer as the one that exists.
#include "foundation/printer_lists.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "foundation/printer_presence.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zel {
namespace {

void DeleteLists() {
    // Both target list trees are deleted so every test, and every case of the spooler loop, starts
    // with no entry at all. KEY_ALL_ACCESS is requested because deleting subtrees needs write
    // access.
    RegistryKey data(HKEY_CURRENT_USER, layout::kZelDataKey, false, KEY_ALL_ACCESS);
    data.DeleteKeyTree(L"KVLTarget");
    data.DeleteKeyTree(L"KVNTarget");
}

class PrinterLists : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sample driver is installed before each test because the sample printer is the
        // printer that clean-up finds present.
        zeltest::EnsureSampleDriver();
        DeleteLists();
    }
    void TearDown() override { DeleteLists(); }

    // Every entry in these tests is made through this helper, which expects kKeyCreated and
    // streams the name so a failure shows which printer it was. With network set, the entry goes
    // in the network list instead of the local one.
    std::wstring Create(const std::wstring& name, bool network = false) {
        std::wstring path;
        EXPECT_EQ(CreatePrinterKey(name, network, &path), kKeyCreated) << name.c_str();
        return path;
    }
};

TEST_F(PrinterLists, EntriesTakeTheFirstFreeNumberAndAreFoundByName) {
    std::wstring path;
    // With no entry created yet the list key itself is missing, so the lookup reports kListNotOpen
    // rather than kKeyNotFound.
    EXPECT_EQ(FindPrinterKey(zelkit::kSamplePrinterName, false, &path), kListNotOpen);
    const std::wstring first = Create(L"Gone Printer");
    // Entries are named P and a 16-digit number: the first entry gets 0 and the next gets 1.
    EXPECT_EQ(first, std::wstring(layout::kLocalTargetList) + L"\\P0000000000000000");
    const std::wstring second = Create(zelkit::kSamplePrinterName);
    EXPECT_EQ(second, std::wstring(layout::kLocalTargetList) + L"\\P0000000000000001");
    RegistryKey entry(HKEY_CURRENT_USER, second, false);
    // The fallbacks (0 here, 1 for kSetting) differ from the expected values, so a pass proves
    // that Timer 10 and Setting 0 were stored at creation.
    EXPECT_EQ(entry.QueryDword(layout::kTimer, 0), 10u);
    EXPECT_EQ(entry.QueryDword(layout::kSetting, 1), 0u);

    // The differently cased name finds the sample printer's entry, so lookup by name ignores case.
    ASSERT_EQ(FindPrinterKey(L"kavro zj5000 SERIES", false, &path), kKeyFound);
    EXPECT_EQ(path, second);
    EXPECT_EQ(FindPrinterKey(L"Other", false, &path), kKeyNotFound);

    // Clean-up removes the entry at number 0, and the next Create reuses it: numbers are taken
    // from the first free slot, not after the highest one in use.
    CleanPrinterLists();  // "Gone Printer" does not exist
    EXPECT_EQ(FindPrinterKey(L"Gone Printer", false, &path), kKeyNotFound);
    EXPECT_EQ(Create(L"Next Printer"), first) << "the freed number is used again";
}

TEST_F(PrinterLists, CleanUpRemovesNeighbouringStaleEntriesAndNamelessNetworkEntries) {
    // Local entries get 0, 1, 2 (sample) and 3; network entries get 0 (nameless) and 1
    // (NO.SUCH.PORT). Only local 2 and network 1 should survive, so stale entries on both sides of
    // a live one go.
    Create(L"Gone One");
    Create(L"Gone Two");
    Create(zelkit::kSamplePrinterName);
    Create(L"Gone Three");
    Create(L"", true);
    const std::wstring port = Create(L"NO.SUCH.PORT", true);
    CleanPrinterLists();

    RegistryKey local(HKEY_CURRENT_USER, layout::kLocalTargetList, false);
    EXPECT_EQ(local.EnumKey(0), L"P0000000000000002");
    // EnumKey gives an empty string past the last subkey, so this proves exactly one entry is
    // left.
    EXPECT_EQ(local.EnumKey(1), L"");
    RegistryKey network(HKEY_CURRENT_USER, layout::kNetworkTargetList, false);
    EXPECT_EQ(network.EnumKey(0), L"P0000000000000001");
    EXPECT_EQ(network.EnumKey(1), L"");
    std::wstring path;
    EXPECT_EQ(FindPrinterKey(L"NO.SUCH.PORT", true, &path), kKeyFound);
    EXPECT_EQ(path, port);
}

// Answers what a test sets, and installs itself for its lifetime.
class FakePrinterDirectory : public PrinterDirectory {
  public:
    FakePrinterDirectory(DWORD openError, DWORD listError, std::vector<std::wstring> listed)
        : m_openError(openError), m_listError(listError), m_listed(std::move(listed)) {
        // The fake installs itself on construction and uninstalls in its destructor, so it answers
        // clean-up calls only while in scope.
        SetPrinterDirectoryForTests(this);
    }
    ~FakePrinterDirectory() override { SetPrinterDirectoryForTests(nullptr); }
    DWORD OpenForUse(const std::wstring&) override { return m_openError; }
    // Names are written only on success, so a failing list leaves the caller's vector as it was.
    DWORD ListPrinters(std::vector<std::wstring>* names) override {
        if (m_listError == ERROR_SUCCESS) *names = m_listed;
        return m_listError;
    }

  private:
    DWORD m_openError;
    DWORD m_listError;
    std::vector<std::wstring> m_listed;
};

// A spooler that fails says nothing about the printer: only one known not to exist loses its
// entry, with the user's settings in it.
TEST_F(PrinterLists, CleanUpRemovesOnlyPrintersKnownNotToExist) {
    // An entry goes only when the spooler answers for sure. For example, "server unreachable, not
    // listed": open fails, but the list succeeds with just "Other", so the entry is removed. When
    // open succeeds, the entry stays even though the list fails.
    const std::wstring printer = L"Printer Of A Failing Spooler";
    struct Case {
        const char* what;
        DWORD openError;
        DWORD listError;
        bool listed;
        bool kept;
    } const cases[] = {
        {"spooler stopped", RPC_S_SERVER_UNAVAILABLE, RPC_S_SERVER_UNAVAILABLE, false, true},
        {"access denied", ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, false, true},
        {"access denied, listed", ERROR_ACCESS_DENIED, ERROR_SUCCESS, true, true},
        {"server unreachable, listed", RPC_S_SERVER_UNAVAILABLE, ERROR_SUCCESS, true, true},
        {"opens", ERROR_SUCCESS, RPC_S_SERVER_UNAVAILABLE, false, true},
        {"unknown name, no list", ERROR_INVALID_PRINTER_NAME, RPC_S_SERVER_UNAVAILABLE, false,
         false},
        {"unknown name, not listed", ERROR_INVALID_PRINTER_NAME, ERROR_SUCCESS, false, false},
        {"server unreachable, not listed", RPC_S_SERVER_UNAVAILABLE, ERROR_SUCCESS, false, false},
    };
    for (const Case& c : cases) {
        DeleteLists();
        const std::wstring key = Create(printer);
        // A value the user set is added so that a kept entry can be told apart from one removed
        // and made again with defaults.
        RegistryKey(HKEY_CURRENT_USER, key, false, KEY_ALL_ACCESS).SetDword(L"TrayIconEnable", 1);
        {
            FakePrinterDirectory spooler(c.openError, c.listError,
                                         c.listed ? std::vector<std::wstring>{L"Other", printer}
                                                  : std::vector<std::wstring>{L"Other"});
            // The fake is destroyed at the end of this block, before the checks below.
            CleanPrinterLists();
        }
        std::wstring path;
        EXPECT_EQ(FindPrinterKey(printer, false, &path) == kKeyFound, c.kept) << c.what;
        if (c.kept) {
            RegistryKey entry(HKEY_CURRENT_USER, key, false);
            EXPECT_EQ(entry.QueryDword(L"TrayIconEnable", 0), 1u) << c.what;
            // The fallback 9 differs from 0, so this proves the entry still holds the Setting
            // value it was created with.
            EXPECT_EQ(entry.QueryDword(layout::kSetting, 9), 0u) << c.what;
        }
    }
}

TEST_F(PrinterLists, DefaultsKeepTheUsersNotificationChoices) {
    const std::wstring folder = zeltest::TempFolder();
    const std::wstring dataFile = folder + L"zel-defaults.ini";
    zeltest::ScopedFileContent file(dataFile,
                                    "[ZJ5000]\r\nSoundNotifyEnable=1\r\nTrayIconEnable=1\r\n"
                                    "ITEMNUM=2\r\nITEM001=1\r\nITEM002=0\r\nITEM003=1\r\n"
                                    "[NOITEMS]\r\nTrayIconSelected=2\r\n");
    // The ini gives ZJ5000 three items but ITEMNUM=2, and the NOITEMS section has only
    // TrayIconSelected.
    const std::wstring key = Create(zelkit::kSamplePrinterName);
    {
        RegistryKey notify(HKEY_CURRENT_USER, key + L"\\Notify", true);
        // This value is set before the defaults are applied, to show that an existing Notify value
        // is not overwritten.
        notify.SetDword(L"001", 5);  // the user's own choice
    }
    // A return of 0 is expected here. The section has no TrayIconSelected, yet 0 is read back
    // below against a fallback of 9, so the value is written anyway.
    EXPECT_EQ(SetRegDefaultValue(dataFile, L"ZJ5000", key), 0);
    RegistryKey printer(HKEY_CURRENT_USER, key, false);
    EXPECT_EQ(printer.QueryDword(layout::kSoundNotifyEnable, 9), 1u);
    EXPECT_EQ(printer.QueryDword(layout::kTrayIconSelected, 9), 0u);
    RegistryKey notify(HKEY_CURRENT_USER, key + L"\\Notify", false);
    EXPECT_EQ(notify.QueryDword(L"001", 0), 5u);
    EXPECT_EQ(notify.QueryDword(L"002", 9), 0u);
    EXPECT_EQ(notify.QueryDword(L"003", 9), 9u) << "only ITEMNUM items";

    // The return is 4, but TrayIconSelected 2 is still written, so a nonzero return does not mean
    // nothing was stored. A key path that does not exist gives 1.
    EXPECT_EQ(SetRegDefaultValue(dataFile, L"NOITEMS", key), 4);
    EXPECT_EQ(printer.QueryDword(layout::kTrayIconSelected, 9), 2u);
    EXPECT_EQ(SetRegDefaultValue(dataFile, L"ZJ5000", key + L"9"), 1);
}

TEST_F(PrinterLists, TrayIconInfoTellsAnAbsentValueFromAStoredOne) {
    DWORD value = 0;
    // False means there is no entry. Once the entry exists, the result is true with kUnset until a
    // value is stored, and then it gives that value.
    EXPECT_FALSE(GetTrayIconInfo(zelkit::kSamplePrinterName, &value));
    const std::wstring key = Create(zelkit::kSamplePrinterName);
    ASSERT_TRUE(GetTrayIconInfo(zelkit::kSamplePrinterName, &value));
    EXPECT_EQ(value, layout::kUnset);
    RegistryKey(HKEY_CURRENT_USER, key, false, KEY_ALL_ACCESS).SetDword(layout::kTrayIconEnable, 1);
    ASSERT_TRUE(GetTrayIconInfo(zelkit::kSamplePrinterName, &value));
    EXPECT_EQ(value, 1u);
    EXPECT_FALSE(GetTrayIconInfo(L"Other Printer", &value));
}

}  // namespace
}  // namespace zel
