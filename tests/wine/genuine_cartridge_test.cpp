// The genuine-cartridge check against the simulated printer: the exports as outside programs
// call them (status RC and LOGO fields, the per-cartridge "ii" replies, the SNMP path and its
// retries, a model mismatch, the size protocol), the status query's verdict, zelquery
// --cartridges run as a program, and the wait dialog 107 on screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "api/exports.h"
#include "cartridge/genuine_cartridge_check.h"
#include "comm/bd_api.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/window_screenshot.h"

namespace zeltest {
namespace {

constexpr wchar_t kPrinterW[] = L"KAVRO ZJ5000 series";
constexpr char kPrinter[] = "KAVRO ZJ5000 series";
// The two device IDs differ only in the CMD list; the network test pairs the second one with the
// network channel line.
constexpr char kDeviceId[] = "MFG:KAVRO;CMD:BDC,ZJ;MDL:ZJ5000;CLS:PRINTER;";
constexpr char kD4DeviceId[] = "MFG:KAVRO;CMD:BDC,D4;MDL:ZJ5000;CLS:PRINTER;";
constexpr char kLocalChannel[] = "channel 0x10000005 mode 0x7\n";
constexpr char kNetworkChannel[] = "channel 0x4 mode 0x7\n";

// The six inks of the status: code, colour, level.
const unsigned kInks[6][3] = {{1, 0, 80}, {3, 1, 70}, {6, 4, 60},
                              {4, 2, 50}, {7, 5, 40}, {5, 3, 30}};

// A binary status with six inks; the RC code and the LOGO result only when given (>= 0).
std::string BinaryStatus(long rcCode, long logo) {
    // Builds the status body as byte values. Each optional field goes in before the ink block, so
    // the length written below counts it. With both fields the body has 3 + 3 + 4 + 3 + 18 = 31
    // bytes, and with neither it has 24.
    std::vector<unsigned> body = {0x01, 0x01, 0x04};
    if (rcCode >= 0) body.insert(body.end(), {0x0e, 0x01, static_cast<unsigned>(rcCode)});
    if (logo >= 0) {
        // The LOGO value goes high byte first: 0x2000 becomes 20 00 and 0x0004 becomes 00 04.
        body.insert(body.end(), {0x24, 0x02, static_cast<unsigned>((logo >> 8) & 0xFF),
                                 static_cast<unsigned>(logo & 0xFF)});
    }
    body.insert(body.end(), {0x0f, 0x13, 0x03});
    // Each ink adds its three values in table order, so detail entry i is expected to carry
    // kInks[i].
    for (const auto& ink : kInks) body.insert(body.end(), {ink[0], ink[1], ink[2]});
    std::string line = "status 0 hex 40 42 44 43 20 53 54 32 0d 0a";
    char hex[8];
    // The length follows as two bytes, low byte first: a body of 31 bytes is written as 1f 00. The
    // buffer holds the six characters plus the terminator.
    std::snprintf(hex, sizeof hex, " %02x %02x", static_cast<unsigned>(body.size() & 0xFF),
                  static_cast<unsigned>(body.size() >> 8));
    line += hex;
    for (unsigned byte : body) {
        std::snprintf(hex, sizeof hex, " %02x", byte);
        line += hex;
    }
    return line + "\n";
}

// Every slot genuine, except the lines given after them (a later line for a slot answers after
// the earlier ones: the first line matching a request wins, so overriding lines come first).
std::string CartridgeLines(const std::string& overrides = "") {
    return overrides +
           "cartridge 1 II:01;PDY:08;PDM:05;IC1:0001;IC2:0010;IK1:01;IK2:00;LOG:KAVRO;\n"
           "cartridge 2 II:01;LOG:KAVRO-INKS;\n"
           "cartridge 3 II:01;LOG:KAVRO;\n"
           "cartridge 4 II:01;LOG:KAVRO;\n"
           "cartridge 5 II:01;LOG:KAVRO;\n"
           "cartridge 6 II:01;LOG:KAVRO;\n";
}

std::string Scenario(const std::string& status, const std::string& lines,
                     const std::string& deviceId = kDeviceId,
                     const std::string& channels = kLocalChannel) {
    // Joins the scenario in a fixed order: printer, port, device ID, channels, the status line and
    // then the cartridge lines.
    return "printer KAVRO ZJ5000 series\nport FILE:\ndeviceid " + deviceId + "\n" + channels +
           status + lines;
}

// What the warning was asked to show, and its answer.
std::atomic<int> g_warnings{0};
// Go-on by default; SetUp puts it back, since one test switches it to stop.
std::atomic<int> g_warningAnswer{zel::kWarningGoOn};
zel::CartridgeWarningRequest g_lastWarning;

// Replaces the on-screen warning: it counts each call and keeps a copy of the last request, so a
// test can check its per-ink flags.
int RecordingWarning(HWND, int, const zel::CartridgeWarningRequest& request) {
    ++g_warnings;
    g_lastWarning = request;
    return g_warningAnswer;
}

// The binding keeps each printer's device ID for the life of the process; a test that changes
// the printer's model makes it ask again.
void ForgetDeviceIds() { zel::CBdApi(L"").Base().ForgetCachesForTests(); }

class GenuineCartridge : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureSampleDriver();
        g_warnings = 0;
        g_warningAnswer = zel::kWarningGoOn;
        // Installs the recording hook before any check runs, so no warning reaches the screen;
        // TearDown removes it.
        zel::SetCartridgeWarningForTests(&RecordingWarning);
        // Dropped on both sides of each test, so a model cached by one test cannot answer for the
        // next.
        ForgetDeviceIds();
    }
    void TearDown() override {
        zel::SetCartridgeWarningForTests(nullptr);
        ForgetDeviceIds();
    }

    // The two-call protocol through the wide export.
    int Check(zel::CartridgeCheckResult* result, zel::CartridgeCheckDetail* detail) {
        // The probe call passes no detail and a size of 0. The export must refuse it with -62 and
        // write back the 60 it needs, which the second call then uses.
        DWORD size = 0;
        const int first = PrCheckGenuineCartridgeW(kPrinterW, result, nullptr, &size);
        EXPECT_EQ(first, -62);
        EXPECT_EQ(size, 60u);
        return PrCheckGenuineCartridgeW(kPrinterW, result, detail, &size);
    }
};

// Collects each entry's LogoError in entry order, so a whole table row can be compared at once.
std::vector<int> LogoErrors(const zel::CartridgeCheckDetail& detail) {
    std::vector<int> errors;
    for (const auto& entry : detail.Entries) errors.push_back(entry.LogoError);
    return errors;
}

TEST_F(GenuineCartridge, FillsTheDetailWithEveryInksCodesAndNoErrorWhenAllAreGenuine) {
    ScopedInstallData installData({});
    ScopedScenario scenario(Scenario(BinaryStatus(0, -1), CartridgeLines()));
    // The result starts at 7, 7 so the test sees both fields written: 0 for no error, and 1 as the
    // answer when no warning was shown.
    zel::CartridgeCheckResult result{7, 7};
    zel::CartridgeCheckDetail detail{};
    ASSERT_EQ(Check(&result, &detail), 0);
    EXPECT_EQ(result.LogoErrorFound, 0);
    EXPECT_EQ(result.UserAnswer, 1);
    EXPECT_EQ(detail.EntryCount, 6);
    // The detail is expected to point at its own entry array.
    EXPECT_EQ(detail.EntryAddress, reinterpret_cast<uintptr_t>(&detail.Entries[0]));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(detail.Entries[i].M1, kInks[i][0]) << i;
        EXPECT_EQ(detail.Entries[i].M2, kInks[i][1]) << i;
        EXPECT_EQ(detail.Entries[i].LogoError, 0) << i;
        // Both reserved words must stay zero for every ink.
        EXPECT_EQ(detail.Entries[i].Reserved[0] | detail.Entries[i].Reserved[1], 0) << i;
    }
    EXPECT_EQ(g_warnings, 0);
}

// One table row. It holds the RC code and LOGO value for BinaryStatus (below 0 leaves the field
// out), cartridge lines that override the genuine ones, and the LogoError expected for each of the
// six entries.
struct FlagCase {
    const char* name;
    long rcCode;
    long logo;
    std::string overrides;
    std::vector<int> errors;
};

TEST_F(GenuineCartridge, FlagsCartridgesFromTheLogoFieldOrTheirReplies) {
    const std::vector<int> none(6, 0);
    // Per the rows, LOGO 0x0004 flags the third entry and 0x2000 the sixth. An override of
    // cartridge 5 flags the third entry, and RC 0x01 keeps that override from counting. RC 0x02
    // keeps LOGO 0x0400 from flagging anything.
    const FlagCase cases[] = {
        {"third ink's reply not genuine",
         0,
         -1,
         "cartridge 5 II:01;LOG:REFILL;\n",
         {0, 0, 1, 0, 0, 0}},
        {"genuine text followed by a space",
         0,
         -1,
         "cartridge 1 II:01;LOG:KAVRO ;\n",
         {1, 0, 0, 0, 0, 0}},
        {"version 00 never counts", 0, -1, "cartridge 1 II:00;LOG:OTHER;\n", none},
        {"lower case reply", 0, -1, "cartridge 2 ii:01;pdy:08;LOG:refill;\n", {0, 1, 0, 0, 0, 0}},
        {"garbage reply: no error", 0, -1, "reply ii\\x02\\x00\\x01\\x03 text garbage\n", none},
        {"no reply: no error", 0, -1, "reply ii\\x02\\x00\\x01\\x02 timeout\n", none},
        {"no end mark: no error", 0, -1, "cartridge 3 noend II:01;LOG:REFILL;\n", none},
        {"RC names only the first ink", 0x01, -1, "cartridge 5 II:01;LOG:REFILL;\n", none},
        {"RC with bit 6 names no more than its low bits",
         0x41,
         -1,
         "cartridge 1 II:01;LOG:REFILL;\n",
         {1, 0, 0, 0, 0, 0}},
        {"LOGO low bit", 0, 0x0004, "", {0, 0, 1, 0, 0, 0}},
        {"LOGO high bit", 0, 0x2000, "", {0, 0, 0, 0, 0, 1}},
        {"LOGO outside the RC mask", 0x02, 0x0400, "", none},
        {"LOGO all bits set is a value", 0, 0xFFFF, "", std::vector<int>(6, 1)},
    };
    for (const FlagCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The install data and scenario are scoped to the row, so each row starts from the same
        // printer state.
        ScopedInstallData installData({});
        ScopedScenario scenario(
            Scenario(BinaryStatus(row.rcCode, row.logo), CartridgeLines(row.overrides)));
        // Reset for each row, since SetUp clears the count only once for the whole table.
        g_warnings = 0;
        zel::CartridgeCheckResult result{};
        zel::CartridgeCheckDetail detail{};
        ASSERT_EQ(Check(&result, &detail), 0);
        EXPECT_EQ(LogoErrors(detail), row.errors);
        // When any entry is flagged, the row expects exactly one warning, and its flags must equal
        // the row's errors.
        const bool any = row.errors != none;
        EXPECT_EQ(result.LogoErrorFound, any ? 1 : 0);
        EXPECT_EQ(g_warnings, any ? 1 : 0);
        if (any) {
            for (int i = 0; i < 6; ++i) EXPECT_EQ(g_lastWarning.logoErrorFlags[i], row.errors[i]);
        }
    }
}

TEST_F(GenuineCartridge, TheWarningsStopAnswerReachesTheCaller) {
    ScopedInstallData installData({});
    ScopedScenario scenario(
        Scenario(BinaryStatus(0, -1), CartridgeLines("cartridge 5 II:01;LOG:REFILL;\n")));
    // Stop turns into a UserAnswer of 2, against the 1 that go-on gives in the first test.
    g_warningAnswer = zel::kWarningStop;
    zel::CartridgeCheckResult result{};
    zel::CartridgeCheckDetail detail{};
    ASSERT_EQ(Check(&result, &detail), 0);
    EXPECT_EQ(result.LogoErrorFound, 1);
    EXPECT_EQ(result.UserAnswer, 2);
}

TEST_F(GenuineCartridge, RefusesBadArgumentsAndReportsFailures) {
    ScopedInstallData installData({});
    zel::CartridgeCheckResult result{};
    zel::CartridgeCheckDetail detail{};
    // The size starts valid, so each of the first calls fails on one argument only.
    DWORD size = 60;
    EXPECT_EQ(PrCheckGenuineCartridgeW(L"", &result, &detail, &size), -50);
    EXPECT_EQ(PrCheckGenuineCartridgeW(nullptr, &result, &detail, &size), -50);
    EXPECT_EQ(PrCheckGenuineCartridgeW(kPrinterW, &result, &detail, nullptr), -51);
    // One byte short of 60 is refused with -62, and the needed size is written back.
    size = 59;
    EXPECT_EQ(PrCheckGenuineCartridgeW(kPrinterW, &result, &detail, &size), -62);
    EXPECT_EQ(size, 60u);
    size = 60;
    // A null result is also refused with -62, even though the size is large enough.
    EXPECT_EQ(PrCheckGenuineCartridgeW(kPrinterW, nullptr, &detail, &size), -62);

    struct FailureCase {
        const char* name;
        std::string scenario;
        int expected;
    };
    // Per the rows, a device ID naming another model gives -1, an RC of 0x40 gives -64, and a text
    // status that lists no inks gives -63.
    const FailureCase cases[] = {
        {"model mismatch",
         Scenario(BinaryStatus(0, -1), CartridgeLines(), "MFG:KAVRO;CMD:BDC;MDL:ZJ9999;"), -1},
        {"RC names no ink", Scenario(BinaryStatus(0x40, -1), CartridgeLines()), -64},
        {"status of text form without inks",
         Scenario("status 0 text @BDC ST\\r\\nST:04;\\r\\n\\x0C\n", CartridgeLines()), -63},
    };
    for (const FailureCase& row : cases) {
        SCOPED_TRACE(row.name);
        ScopedScenario scenario(row.scenario);
        // The scenario changes the device ID, so the cached one must be dropped before the call.
        ForgetDeviceIds();
        EXPECT_EQ(PrCheckGenuineCartridgeW(kPrinterW, &result, &detail, &size), row.expected);
    }
}

TEST_F(GenuineCartridge, NarrowExportChecksTheSamePrinter) {
    ScopedInstallData installData({});
    ScopedScenario scenario(Scenario(BinaryStatus(0, 0x0001), CartridgeLines()));
    zel::CartridgeCheckResult result{};
    zel::CartridgeCheckDetail detail{};
    DWORD size = sizeof detail;
    ASSERT_EQ(PrCheckGenuineCartridgeA(kPrinter, &result, &detail, &size), 0);
    // LOGO 0x0001 flags only the first entry.
    EXPECT_EQ(LogoErrors(detail), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(PrCheckGenuineCartridgeA("", &result, &detail, &size), -50);
}

TEST_F(GenuineCartridge, NetworkPrinterIsAskedThroughSnmpAndRetriedWhenAReplyIsIncomplete) {
    ScopedInstallData installData({});
    const std::string serverLines = "reply st text ST:04;\n";
    {
        SCOPED_TRACE("one incomplete reply, then the whole one");
        // The first line for cartridge 5 has no end mark and the second is whole. The check must
        // take the whole one on retry and flag the third entry.
        ScopedScenario scenario(Scenario(
            BinaryStatus(0x04, -1),
            serverLines + "cartridge 5 noend II:01;LOG:REFILL\ncartridge 5 II:01;LOG:REFILL;\n",
            kD4DeviceId, kNetworkChannel));
        zel::CartridgeCheckResult result{};
        zel::CartridgeCheckDetail detail{};
        DWORD size = sizeof detail;
        ASSERT_EQ(PrCheckGenuineCartridgeW(kPrinterW, &result, &detail, &size), 0);
        EXPECT_EQ(LogoErrors(detail), (std::vector<int>{0, 0, 1, 0, 0, 0}));
    }
    {
        SCOPED_TRACE("three incomplete replies");
        // With only the unfinished line for cartridge 5, the check must end with -65 instead of
        // flagging anything.
        ScopedScenario scenario(Scenario(BinaryStatus(0x04, -1),
                                         serverLines + "cartridge 5 noend II:01;LOG:REFILL\n",
                                         kD4DeviceId, kNetworkChannel));
        zel::CartridgeCheckResult result{};
        zel::CartridgeCheckDetail detail{};
        DWORD size = sizeof detail;
        EXPECT_EQ(PrCheckGenuineCartridgeW(kPrinterW, &result, &detail, &size), -65);
    }
}

TEST_F(GenuineCartridge, StatusQueryVerdictFollowsTheSilentCheck) {
    ScopedInstallData installData({});
    struct VerdictCase {
        const char* name;
        std::string scenario;
        BYTE verdict;
    };
    // Per the rows, the verdict is 2 when all inks are genuine, 1 when a reply or the LOGO field
    // flags an ink, and 0 when the RC code names no ink.
    const VerdictCase cases[] = {
        {"all genuine", Scenario(BinaryStatus(0, -1), CartridgeLines()), 2},
        {"one not genuine",
         Scenario(BinaryStatus(0, -1), CartridgeLines("cartridge 5 II:01;LOG:REFILL;\n")), 1},
        {"LOGO field", Scenario(BinaryStatus(0, 0x0100), CartridgeLines()), 1},
        {"RC names no ink", Scenario(BinaryStatus(0x40, -1), CartridgeLines()), 0},
    };
    for (const VerdictCase& row : cases) {
        SCOPED_TRACE(row.name);
        ScopedScenario scenario(row.scenario);
        LPBYTE buffer = nullptr;
        // Starts at 9, a value no row expects, so a verdict that is never written fails the check.
        BYTE verdict = 9;
        // Only a positive length is required of the status itself; the buffer is released before
        // the verdict is compared.
        EXPECT_GT(PrGetPrinterStatus2(kPrinterW, &buffer, &verdict), 0);
        PrReleasePrinterStatus(buffer);
        EXPECT_EQ(verdict, row.verdict);
        EXPECT_EQ(g_warnings, 0) << "the silent check shows nothing";
    }
}

TEST_F(GenuineCartridge, ZelqueryPrintsEachCartridgesColourCodeAndVerdict) {
    ScopedInstallData installData({});
    ScopedScenario scenario(
        Scenario(BinaryStatus(0, -1), CartridgeLines("cartridge 5 II:01;LOG:REFILL;\n")));
    ProgramRun run = RunZelquery(L"--cartridges \"KAVRO ZJ5000 series\"");
    EXPECT_EQ(run.exitCode, 0u);
    std::string out = run.out;
    std::string::size_type crlf;
    while ((crlf = out.find("\r\n")) != std::string::npos) out.erase(crlf, 1);
    // The lines follow the order of kInks. Ink 2 is the one the cartridge 5 override flags, and
    // the header reports that one ink is not genuine.
    EXPECT_EQ(out,
              "cartridges of KAVRO ZJ5000 series: 1 not genuine\n"
              "  ink 0: black, colour 0x00, code 0x01, genuine\n"
              "  ink 1: cyan, colour 0x01, code 0x03, genuine\n"
              "  ink 2: light cyan, colour 0x04, code 0x06, not genuine\n"
              "  ink 3: magenta, colour 0x02, code 0x04, genuine\n"
              "  ink 4: light magenta, colour 0x05, code 0x07, genuine\n"
              "  ink 5: yellow, colour 0x03, code 0x05, genuine\n");

    // With another model in the device ID, zelquery exits with 1 and reports the export's -1 in
    // its JSON.
    ScopedScenario mismatch(
        Scenario(BinaryStatus(0, -1), CartridgeLines(), "MFG:KAVRO;CMD:BDC;MDL:ZJ9999;"));
    // The new device ID would otherwise be hidden by the cached one.
    ForgetDeviceIds();
    run = RunZelquery(L"--json --cartridges \"KAVRO ZJ5000 series\"");
    EXPECT_EQ(run.exitCode, 1u);
    out = run.out;
    EXPECT_NE(out.find("\"answer\":-1"), std::string::npos) << out;
}

// The wait dialog of the check, found on screen while the printer is asked.
BOOL CALLBACK FindWaitDialogWindow(HWND window, LPARAM data) {
    // Matches only visible windows of this process that carry the dialog's title. Returning FALSE
    // stops EnumWindows at the first match, with the handle stored through data.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        std::wstring(title) == L"Cartridge Check") {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

// Null when no such window is on screen.
HWND FindWaitDialog() {
    HWND found = nullptr;
    EnumWindows(&FindWaitDialogWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(GenuineCartridge, WaitDialogIsOnScreenWhileTheCartridgesAreAsked) {
    ScopedInstallData installData({});
    ScopedScenario scenario(Scenario(BinaryStatus(0, -1), CartridgeLines()));
    // 1000 marks a check still running; the poll below also stops once the thread has written a
    // real answer.
    std::atomic<int> answer{1000};
    std::thread check([&] {
        zel::CartridgeCheckResult result{};
        zel::CartridgeCheckDetail detail{};
        DWORD size = sizeof detail;
        answer = PrCheckGenuineCartridgeW(kPrinterW, &result, &detail, &size);
    });
    HWND dialog = nullptr;
    // Polls up to 200 times at 50 ms each, about 10 s, for the dialog to appear.
    for (int poll = 0; poll < 200 && dialog == nullptr && answer == 1000; ++poll) {
        Sleep(50);
        dialog = FindWaitDialog();
    }
    // Fails when the check ended, or the polling ran out, before the dialog was seen.
    ASSERT_NE(dialog, nullptr);
    Sleep(300);
    const WindowPicture picture = CaptureWindow(dialog);
    EXPECT_TRUE(WritePng(ScreenshotFolder() + L"cartridge_check_wait.png", picture));
    EXPECT_GT(picture.width, 0);
    // The user cannot close it: the check ends it.
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    check.join();
    // The posted close did not change the answer: the check still succeeds, and afterwards the
    // dialog is gone.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(FindWaitDialog(), nullptr);
}

}  // namespace
}  // namespace zeltest
