// The status object: rows, buttons and trouble-shooting help as CStatusInfo decides them, with
// the sample driver's data file, resource library and utility library variants.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "status/status_info.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"

namespace zeltest {
namespace {

using zel::CPrinterStatus;
using zel::CStatusInfo;

// The trailing backslash lets a utility file name be appended directly, as the trouble-shooting
// cases do.
constexpr wchar_t kInstallFolder[] = L"C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000\\";

// Hands the reply's bytes and length to CreateStatusObject; forced, modeFlag and ready default to
// 0, 0 and true, so most calls only name the channel and the reply.
std::unique_ptr<CPrinterStatus> Create(CStatusInfo& info, DWORD channel, const std::string& reply,
                                       int forced = 0, WORD modeFlag = 0, bool ready = true) {
    return info.CreateStatusObject(channel, reinterpret_cast<const BYTE*>(reply.data()),
                                   static_cast<DWORD>(reply.size()), forced, modeFlag, ready);
}

// Passes no reply at all, a null pointer and zero length, so the forced number alone decides the
// row.
std::unique_ptr<CPrinterStatus> Forced(CStatusInfo& info, DWORD channel, int forced,
                                       WORD modeFlag = 0, bool ready = true) {
    return info.CreateStatusObject(channel, nullptr, 0, forced, modeFlag, ready);
}

// SetUp installs the sample driver before every test; tests steer the fake queue through m_queue's
// jobQueued and offline flags, and m_info is the object under test.
class StatusObject : public ::testing::Test {
  protected:
    void SetUp() override { EnsureSampleDriver(); }
    FakePrinterQueue m_queue;
    CStatusInfo m_info;
};

TEST_F(StatusObject, RowsByChannelKindReplyAndForcedNumber) {
    const std::string ready = "@BDC ST\r\nST:04;\r\n\x0C";
    // Channel 0x4 is the status channel in the button cases below; a plain ST reply with code 04
    // gives status number 1 and keeps the parsed record.
    auto status = Create(m_info, 0x4, ready);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->StatusNo(), 1);
    EXPECT_EQ(status->SimpleStatusNo(), 1);
    EXPECT_TRUE(status->HasRecord());
    EXPECT_EQ(status->Record().StatusCode, 4);
    EXPECT_EQ(status->Pictures().bitmapId, 511u);

    // A kind-1 number without a row of its own takes the kind's default row.
    status = Create(m_info, 0x4, ready, 1000);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->StatusNo(), -1);
    EXPECT_EQ(status->Row().messageId, 3529);

    // A forced number with no reply yields that number as its status, no record and job id 0.
    status = Forced(m_info, 0, zel::kStatusSearching);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->StatusNo(), 1000);
    EXPECT_FALSE(status->HasRecord());
    EXPECT_EQ(status->GetStatusJobID(), 0u);
    status = Forced(m_info, 0, zel::kStatusCommError);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->SimpleStatusNo(), 11) << "the kind-0 default row";

    // A reply tagged XX instead of ST, and an empty reply, both give a null pointer rather than an
    // object.
    EXPECT_FALSE(Create(m_info, 0x4, "@BDC XX\r\n")) << "a reply that is not a status";
    EXPECT_FALSE(Create(m_info, 0x4, std::string()));
}

TEST_F(StatusObject, HbmRepliesOnTheirChannel) {
    // These replies hold zero bytes, so each string is built with an explicit length; a C string
    // would end at the first zero.
    auto status = Create(m_info, 0x2000001, std::string("hbm\x01\x01\x00\xFE\x01\x16", 9));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->StatusNo(), 22);
    EXPECT_FALSE(status->HasRecord());
    status = Create(m_info, 0x2000001, std::string("HBM\xFE\x01\x05", 6));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->StatusNo(), -1);
    EXPECT_EQ(status->Row().messageId, 3530);
    EXPECT_FALSE(Create(m_info, 0x2000001, std::string("hbm\xFF\x00", 5)));
}

TEST_F(StatusObject, ThePrintedJobAndTheBitsTravelWithTheRecord) {
    // The ER, WR and IQ fields ride along with the ST code into the record's bit sets.
    const std::string reply = "@BDC ST\r\nST:00;ER:05;WR:10,31;IQ:00Re1E28;\x0C";
    auto status = Create(m_info, 0x4, reply);
    ASSERT_TRUE(status);
    ASSERT_TRUE(status->HasRecord());
    // Shift binds tighter than OR, so the expected value is 0x1 | 0x20 = 0x21, the same value the
    // ink bits' low byte must show.
    EXPECT_EQ(status->Record().WarningBits, 0x1u | 0x2u << 4);
    EXPECT_EQ(status->Record().InkStateBits & 0xFFu, 0x21u);
}

// One row of the button table: the inputs handed to Forced, whether the fake queue holds a job,
// and the two button sets Row() must report.
struct ButtonCase {
    const char* what;
    DWORD channel;
    int forced;
    WORD modeFlag;
    bool ready;
    bool jobQueued;
    int buttons;
    int buttons2;
};

TEST_F(StatusObject, ButtonsFollowTheChannelAndTheQueue) {
    const ButtonCase cases[] = {
        {"command channel keeps both sets", 0x10000005, 5, 0, true, false, 1606, 1608},
        {"status channel, command channel ready", 0x4, 5, 0, true, false, 1606, 0},
        {"status channel, no command channel", 0x4, 5, 0, false, false, 1601, 0},
        {"network path on the command channel", 0x10000005, 5, 0x8000, true, false, 1606, 0},
        {"cancel and resume never without the command channel", 0x4, 6, 0, true, false, 1601, 0},
        {"no buttons stay no buttons", 0x4, 11, 0, false, false, 1600, 0},
        {"offline with an empty queue", 0x4, 59, 0, true, false, 1600, 0},
        {"offline with a queued job", 0x4, 59, 0x8000, false, true, 1600, 1614},
    };
    for (const ButtonCase& c : cases) {
        // The queue flag is set before the object is made; only the last case queues a job, and
        // only it expects a second button set on the status channel.
        m_queue.jobQueued = c.jobQueued;
        const auto status = Forced(m_info, c.channel, c.forced, c.modeFlag, c.ready);
        ASSERT_TRUE(status) << c.what;
        EXPECT_EQ(status->Row().buttons, c.buttons) << c.what;
        EXPECT_EQ(status->Row().buttons2, c.buttons2) << c.what;
        // In every case CommandChannelReady reports the ready argument passed in.
        EXPECT_EQ(status->CommandChannelReady(), c.ready) << c.what;
    }
}

TEST_F(StatusObject, OfflineIsTheSpoolersWorkOfflineAttribute) {
    // A static check by printer name: 0 while the fake queue is online, 1 once it is marked
    // offline.
    EXPECT_EQ(CStatusInfo::CheckPrinterOffline(kSamplePrinter), 0);
    m_queue.offline = true;
    EXPECT_EQ(CStatusInfo::CheckPrinterOffline(kSamplePrinter), 1);
}

// One trouble-shooting case: the utility library and what it supports, the printer's channels, the
// setup switch, the forced status and the expected type, parameter and resource.
struct TroubleCase {
    const char* what;
    const wchar_t* utility;    // in the install folder; nullptr for none
    const char* supportTypes;  // what UtIsSupportTypeW answers yes to
    bool commandChannel;       // the printer offers its command channel
    bool setupUtility;
    int status;
    DWORD type;
    int param;
    int resource;
};

// Trouble-shooting help: the utility library when it offers a fitting entry, else the help text
// resource of the trouble-shooting number.
TEST_F(StatusObject, TroubleShootingHelpByUtilityLibraryOrHelpText) {
    const TroubleCase cases[] = {
        {"ink out, utility supports replacement", L"ZJUTIL.DLL", "0,4", true, false, 2,
         zel::kTroubleInkUtility, 0, 0},
        {"ink out, utility declines the type", L"ZJUTIL.DLL", "4", true, false, 2,
         zel::kTroubleInkWindow, 0, 0},
        {"ink out, no UtIsSupportTypeW", L"ZJUTNOSUP.DLL", "", true, false, 60,
         zel::kTroubleInkUtility, 0, 0},
        {"ink low, no command channel", L"ZJUTIL.DLL", "0,4", false, false, 20,
         zel::kTroubleInkWindow, 1, 0},
        {"setup needed with the setup utility on", L"ZJUTIL.DLL", "0,4", true, true, 19,
         zel::kTroubleSetupUtility, 0, 0},
        {"only the window entry", L"ZJUTWND.DLL", "", true, false, 25, zel::kTroubleInkWindow, 0,
         0},
        {"paper jam: the help text", L"ZJUTIL.DLL", "0,4", true, false, 6, zel::kTroubleHelpText, 0,
         11012},
        {"ink out without a utility: the help text", nullptr, "", true, false, 2,
         zel::kTroubleHelpText, 0, 11011},
        {"switched off for the number", L"ZJUTIL.DLL", "0,4", true, false, 14, zel::kTroubleNone, 0,
         0},
    };
    const std::wstring dataFile = InstalledDriverFolder() + L"\\ZJ5000.INI";
    for (const TroubleCase& c : cases) {
        // Without the command channel the printer offers only channel 0x4, which is what moves the
        // ink-low case's parameter to 1.
        ScopedScenario scenario(SampleScenario(
            "MFG:KAVRO;MDL:ZJ5000;", c.commandChannel
                                         ? "channel 0x4 mode 0x4\nchannel 0x10000005 mode 0x3\n"
                                         : "channel 0x4 mode 0x4\n"));
        // An empty list is passed as "-1" so every case sets the variable; it is cleared after the
        // loop so later tests do not see it.
        SetEnvironmentVariableA("ZEL_UT_SUPPORT", c.supportTypes[0] ? c.supportTypes : "-1");
        // A fresh object per case, since one object keeps the driver's files it settled on for its
        // whole life, as the next test shows.
        CStatusInfo info;
        info.SetDataFile(dataFile);
        info.SetSetupUtility(c.setupUtility);
        // The utility path is empty when the case names none, which is the case that falls back to
        // a help text resource.
        info.SetPrinter(zel::MonitoredPrinter{
            kSamplePrinter, kSamplePort, kSampleDriver,
            c.utility != nullptr ? std::wstring(kInstallFolder) + c.utility : L"",
            InstalledDriverFolder() + L"\\ZJRES_EN.DLL", L""});
        const auto status = Forced(info, 0x4, c.status);
        ASSERT_TRUE(status) << c.what;
        EXPECT_EQ(status->TroubleType(), c.type) << c.what;
        EXPECT_EQ(status->TroubleParam(), c.param) << c.what;
        EXPECT_EQ(status->TroubleResource(), c.resource) << c.what;
        // No case produces a trouble text; the help text cases give a resource number instead.
        EXPECT_TRUE(status->TroubleText().empty());
    }
    SetEnvironmentVariableA("ZEL_UT_SUPPORT", nullptr);
}

// One object serves a monitoring session: the utility library stays loaded while it lives, and
// the data file's switches are read again once the file is rewritten.
TEST_F(StatusObject, SettlesTheDriversFilesOnceAndFollowsARewrittenDataFile) {
    ScopedScenario scenario(SampleScenario());
    constexpr int kInkOut = 2;  // trouble-shooting number 1, by the utility library
    const std::wstring dataFile = InstalledDriverFolder() + L"\\ZJ5000.INI";
    {
        CStatusInfo info;
        info.SetDataFile(dataFile);
        info.SetPrinter(zel::MonitoredPrinter{kSamplePrinter, kSamplePort, kSampleDriver,
                                              std::wstring(kInstallFolder) + L"ZJUTIL.DLL",
                                              InstalledDriverFolder() + L"\\ZJRES_EN.DLL", L""});
        auto status = Forced(info, 0x4, kInkOut);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->TroubleType(), zel::kTroubleInkUtility);
        // The library is still loaded after Forced returns, so the object holds it between calls.
        EXPECT_NE(GetModuleHandleW(L"ZJUTIL.DLL"), nullptr) << "kept while the object lives";

        std::string switchedOff = ReadFileBytes(dataFile);
        // Each TSS001=1 becomes TSS001=0 by replacing index 7, the character after '='; the search
        // resumes at the same spot, which no longer matches, so the loop moves on.
        for (size_t at = switchedOff.find("TSS001=1"); at != std::string::npos;
             at = switchedOff.find("TSS001=1", at)) {
            switchedOff[at + 7] = '0';
        }
        {
            // ScopedFileContent writes the switched-off text and puts the original back when the
            // scope ends.
            ScopedFileContent rewritten(dataFile, switchedOff);
            status = Forced(info, 0x4, kInkOut);
            ASSERT_TRUE(status);
            EXPECT_EQ(status->TroubleType(), zel::kTroubleNone);
            // The pause keeps the restored file's write time apart from the rewrite's, since size
            // alone cannot tell the two apart.
            Sleep(50);  // the file is put back later, with the same size
        }
        // Same object as before: the utility type comes back only if it read the data file again.
        status = Forced(info, 0x4, kInkOut);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->TroubleType(), zel::kTroubleInkUtility) << "the file put back";
    }
    EXPECT_EQ(GetModuleHandleW(L"ZJUTIL.DLL"), nullptr) << "released with the object";
}

}  // namespace
}  // namespace zeltest
