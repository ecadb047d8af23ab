// The print-time cartridge check a held job waits on: whether it asks the printer (the printer's
// RC code, the country's row and interval), the warning's answer, and the date it keeps.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cartridge/genuine_cartridge_check.h"
#include "cartridge/print_time_check.h"
#include "comm/bd_api.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/recording_seams.h"
#include "window/dialog_base.h"

namespace zeltest {
namespace {

// The printer name the scenario announces and the request names.
constexpr wchar_t kPrinterW[] = L"KAVRO ZJ5000 series";
// The value in the printer's user key that holds the last check date.
constexpr wchar_t kLastCheck[] = L"CsicLastCheck";

// A binary status with six inks; the RC code only when given.
std::string Status(long rcCode) {
    // A status line for six inks. With a code given, the header bytes differ and the code is
    // appended as one two-digit hex byte, for example 0x04 gives "04 ". A negative code leaves
    // that byte out.
    std::string line = "status 0 hex 40 42 44 43 20 53 54 32 0d 0a ";
    line += rcCode >= 0 ? "1b 00 01 01 04 0e 01 " : "18 00 01 01 04 ";
    if (rcCode >= 0) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02lx ", rcCode);
        line += hex;
    }
    return line + "0f 13 03 01 00 50 03 01 46 06 04 3c 04 02 32 07 05 28 05 03 1e\n";
}

std::string Scenario(long rcCode, bool refill) {
    std::string text =
        "printer KAVRO ZJ5000 series\nport FILE:\n"
        "deviceid MFG:KAVRO;CMD:BDC,ZJ;MDL:ZJ5000;CLS:PRINTER;\n"
        "channel 0x10000005 mode 0x7\n" +
        Status(rcCode);
    // Six cartridges. With refill set, slot 5 reports REFILL and the others KAVRO, which is the
    // not-genuine case; without it, all six report KAVRO.
    for (int slot = 1; slot <= 6; ++slot) {
        text += "cartridge " + std::to_string(slot) +
                " II:01;LOG:" + (refill && slot == 5 ? "REFILL" : "KAVRO") + ";\n";
    }
    return text;
}

// Reset in SetUp and again before each case. The answer defaults to 1, which lets the job go on in
// the cases below.
int g_warnings = 0;
int g_warningType = -1;
int g_warningAnswer = 1;

// Installed through SetCartridgeWarningForTests. It counts calls, keeps the last dialog type and
// returns the preset answer.
int RecordingWarning(HWND, int dialogType, const zel::CartridgeWarningRequest&) {
    ++g_warnings;
    g_warningType = dialogType;
    return g_warningAnswer;
}

// Sets a text value for the life of the object and removes it afterwards.
class ScopedValue {
  public:
    // A null text only opens or creates the key. The destructor deletes the named value and leaves
    // the key itself in place.
    ScopedValue(HKEY root, const wchar_t* key, const wchar_t* name, const wchar_t* text)
        : m_root(root), m_key(key), m_name(name) {
        zel::RegistryKey opened(root, key, true);
        if (text != nullptr) opened.SetString(name, text);
    }
    ~ScopedValue() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(m_root, m_key.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, m_name.c_str());
            RegCloseKey(key);
        }
    }

  private:
    HKEY m_root;
    std::wstring m_key;
    std::wstring m_name;
};

class PrintTimeCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureSampleDriver();
        g_warnings = 0;
        g_warningType = -1;
        g_warningAnswer = 1;
        zel::SetCartridgeWarningForTests(&RecordingWarning);
        // Cached printer data is forgotten so each test reads its own scenario.
        zel::CBdApi(L"").Base().ForgetCachesForTests();
        // Loaded as a data file only and made the process resource instance, so the warning's
        // texts come from the installed English library.
        m_resources = LoadLibraryExW((InstalledDriverFolder() + L"\\ZJRES_EN.DLL").c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_resources, nullptr);
        zel::SetProcessResourceInstance(m_resources);
        // The printer's key keeps the date; made here when the list has none, removed after.
        if (zel::FindPrinterKey(kPrinterW, false, &m_userKey) != zel::kKeyFound) {
            ASSERT_EQ(zel::CreatePrinterKey(kPrinterW, false, &m_userKey), zel::kKeyCreated);
            m_createdKey = true;
        }
        m_request.printerName = kPrinterW;
        m_request.dataFile = InstalledDriverFolder() + L"\\ZJ5000.INI";
        m_request.meter = &m_meter;
        // A wait reason of 1 on both the request and the meter. The no-decision test shows that
        // zero reasons give 16.
        m_request.reason = 1;
        m_meter.SetWaitReasons(1);
    }
    void TearDown() override {
        zel::SetCartridgeWarningForTests(nullptr);
        zel::SetProcessResourceInstance(nullptr);
        if (m_resources != nullptr) FreeLibrary(m_resources);
        zel::RegistryKey key(HKEY_CURRENT_USER, m_userKey, false, KEY_SET_VALUE);
        RegDeleteValueW(key.Handle(), kLastCheck);
        key.Close();
        if (m_createdKey) RegDeleteTreeW(HKEY_CURRENT_USER, m_userKey.c_str());
    }

    std::wstring LastCheck() {
        zel::RegistryKey key(HKEY_CURRENT_USER, m_userKey, false);
        return key.QueryString(kLastCheck, L"");
    }

    HMODULE m_resources = nullptr;
    std::wstring m_userKey;
    bool m_createdKey = false;
    RecordingProgressMeter m_meter;
    zel::JobWaitRequest m_request;
};

// One row per case: inputs, the warning's answer, the expected result, how many warnings appear,
// their type, and the date stored afterwards.
struct PlanCase {
    const char* name;
    const wchar_t* nation;  // Debug_Nation
    long rcCode;
    bool refill;
    const wchar_t* lastCheck;
    int warningAnswer;
    int expected;
    int warnings;
    int warningType;
    const wchar_t* storedAfter;  // nullptr: as before
};

TEST_F(PrintTimeCheck, AsksWhenThePrinterOrTheCountrysIntervalSaysSoAndKeepsTheDate) {
    ScopedInstallData installData({});
    // Today is fixed at 2008-05-10. Dates are stored zero-padded, as in "2008,0005,0010".
    ScopedValue today(HKEY_LOCAL_MACHINE, zel::layout::kMachineDebugKey,
                      zel::layout::kDebugSysTimeStr, L"2008,5,10");
    // Against 2008-05-10: weekly asks at seven days (the 3rd) but not at five (the 5th), daily
    // asks for yesterday, always asks even the same day. The date is stored only when a warning
    // was answered with 1.
    const PlanCase cases[] = {
        {"printer asks, not genuine, go on", L"39", 0x04, true, nullptr, 1, 1, 1, 1,
         L"2008,0005,0010"},
        {"printer asks, not genuine, stop", L"39", 0x04, true, nullptr, 2, 2, 1, 1, nullptr},
        {"printer asks, all genuine", L"39", 0x04, false, nullptr, 1, 1, 0, -1, nullptr},
        {"no RC, no interval in this country", L"39", -1, true, nullptr, 1, 16, 0, -1, nullptr},
        {"no RC, weekly, seven days ago", L"11", -1, true, L"2008,0005,0003", 1, 1, 1, 2,
         L"2008,0005,0010"},
        {"no RC, weekly, five days ago", L"11", -1, true, L"2008,0005,0005", 1, 16, 0, -1, nullptr},
        {"no RC, daily, yesterday", L"134", -1, true, L"2008,0005,0009", 1, 1, 1, 1,
         L"2008,0005,0010"},
        {"no RC, always", L"154", -1, true, L"2008,0005,0010", 2, 2, 1, 3, nullptr},
    };
    for (const PlanCase& row : cases) {
        SCOPED_TRACE(row.name);
        ScopedValue nation(HKEY_CURRENT_USER, zel::layout::kDebugKey, zel::layout::kDebugNation,
                           row.nation);
        ScopedScenario scenario(Scenario(row.rcCode, row.refill));
        {
            zel::RegistryKey key(HKEY_CURRENT_USER, m_userKey, false, KEY_SET_VALUE);
            if (row.lastCheck != nullptr)
                key.SetString(kLastCheck, row.lastCheck);
            else
                RegDeleteValueW(key.Handle(), kLastCheck);
        }
        g_warnings = 0;
        g_warningType = -1;
        g_warningAnswer = row.warningAnswer;
        EXPECT_EQ(zel::RunPrintTimeCartridgeCheck(m_request), row.expected);
        EXPECT_EQ(g_warnings, row.warnings);
        EXPECT_EQ(g_warningType, row.warningType);
        // A null storedAfter means the date must stay as it was, or stay absent.
        const std::wstring before = row.lastCheck != nullptr ? row.lastCheck : L"";
        EXPECT_EQ(LastCheck(), row.storedAfter != nullptr ? row.storedAfter : before);
    }
}

// Each of a missing meter, an empty printer name and zero wait reasons gives 16 without showing a
// warning.
TEST_F(PrintTimeCheck, NoDecisionWithoutAMeterAWaitReasonOrAPrinter) {
    ScopedInstallData installData({});
    ScopedScenario scenario(Scenario(0x04, true));
    zel::JobWaitRequest request = m_request;
    request.meter = nullptr;
    EXPECT_EQ(zel::RunPrintTimeCartridgeCheck(request), 16);
    request = m_request;
    request.printerName.clear();
    EXPECT_EQ(zel::RunPrintTimeCartridgeCheck(request), 16);
    m_meter.SetWaitReasons(0);
    EXPECT_EQ(zel::RunPrintTimeCartridgeCheck(m_request), 16);
    EXPECT_EQ(g_warnings, 0);
}

}  // namespace
}  // namespace zeltest
