// The process-wide binding of the bidirectional library, its users and channel selection,
// against the simulated printer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "api/base_info.h"
#include "comm/bd_api.h"
#include "comm/bd_api_channel.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"

namespace zeltest {
namespace {

using zel::BdChannelEntry;
using zel::CBdApi;
using zel::CBdApiChannel;

constexpr char kTwoPrinters[] =
    "printer First\n"
    "  port USB001\n"
    "  deviceid MFG:KAVRO;MDL:ZJ5000;\n"
    "  channel 0x4 mode 0x4\n"
    "  channel 0x10000005 mode 0x3\n"
    "printer Second\n"
    "  port USB002\n"
    "  deviceid MFG:KAVRO;MDL:ZJ7000;\n"
    "  channel 0x10010003 mode 0x8004\n";

class Binding : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureSampleDriver();
        zel::BdApiBase().ForgetCachesForTests();
    }
    void TearDown() override { EXPECT_EQ(zel::BdApiBase().References(), 0); }
};

TEST_F(Binding, ChannelListsAndDeviceIdsAnswerForThePrinterAsked) {
    ScopedScenario scenario(kTwoPrinters);
    CBdApi user;
    ASSERT_TRUE(user.IsEnabled());
    std::vector<BdChannelEntry> first;
    std::vector<BdChannelEntry> second;
    ASSERT_EQ(user.Base().BDGetAvailableChannel(zel::kBdKindPrinter, L"First", &first), 2);
    ASSERT_EQ(user.Base().BDGetAvailableChannel(zel::kBdKindPrinter, L"Second", &second), 1);
    EXPECT_EQ(second[0].channelId, 0x10010003u);
    EXPECT_EQ(second[0].modeBits, 0x8004);
    ASSERT_EQ(user.Base().BDGetAvailableChannel(zel::kBdKindPort, L"USB002", &second), 1);
    EXPECT_EQ(user.Base().BDGetDeviceID(zel::kBdKindPrinter, L"First"), "MFG:KAVRO;MDL:ZJ5000;");
    EXPECT_EQ(user.Base().BDGetDeviceID(zel::kBdKindPrinter, L"second"), "MFG:KAVRO;MDL:ZJ7000;");
    EXPECT_EQ(user.Base().BDGetAvailableChannel(zel::kBdKindPrinter, L"Nobody", &first), -2);
    EXPECT_EQ(user.Base().BDGetDeviceID(zel::kBdKindPrinter, L"Nobody"), "");
}

TEST_F(Binding, TheLastUserUnloadsTheLibraryAndTheDeviceIdOutlivesIt) {
    {
        ScopedScenario scenario(kTwoPrinters);
        CBdApi first;
        {
            CBdApi second;
            EXPECT_EQ(zel::BdApiBase().References(), 2);
            EXPECT_EQ(second.Base().BDGetDeviceID(zel::kBdKindPrinter, L"First"),
                      "MFG:KAVRO;MDL:ZJ5000;");
        }
        EXPECT_NE(GetModuleHandleW(L"BDAPI.DLL"), nullptr);
    }
    EXPECT_EQ(GetModuleHandleW(L"BDAPI.DLL"), nullptr);

    // Loaded again with a printer that now reports another model: the process keeps the first.
    ScopedScenario changed(
        "printer First\n  deviceid MFG:KAVRO;MDL:CHANGED;\n  channel 0x4 mode 0x4\n");
    CBdApi user;
    ASSERT_TRUE(user.IsEnabled());
    EXPECT_EQ(user.Base().BDGetDeviceID(zel::kBdKindPrinter, L"First"), "MFG:KAVRO;MDL:ZJ5000;");
}

TEST_F(Binding, SelectsAChannelOnlyWithAllMaskBits) {
    ScopedScenario scenario(kTwoPrinters);
    struct Case {
        DWORD id;
        WORD mask;
        int expected;
        WORD mode;
    };
    const Case cases[] = {
        {0x4, 0x4, 1, 0x4},
        {0x10000005, 0x3, 1, 0x3},
        {0x10000005, 0x4, 0, 0},  // offered without the status bit
        {0x2000001, 0x4, 0, 0},   // not offered
    };
    for (const Case& c : cases) {
        CBdApiChannel channel(zel::kBdKindPrinter, L"First");
        EXPECT_EQ(channel.SelectChannel(c.id, c.mask), c.expected) << std::hex << c.id;
        EXPECT_EQ(channel.IsSelected(), c.expected == 1);
        EXPECT_EQ(channel.SelectedChannelId(), c.expected == 1 ? c.id : 0u);
        EXPECT_EQ(channel.SelectedModeBits(), c.mode);
    }
    CBdApiChannel unknown(zel::kBdKindPrinter, L"Nobody");
    EXPECT_EQ(unknown.SelectChannel(0x4, 0x4), -1);
}

TEST_F(Binding, AnOpenChannelIsClosedByItsObjectAndBlocksASecondSelection) {
    ScopedScenario scenario(kTwoPrinters);
    CBdApiChannel channel(zel::kBdKindPrinter, L"First", 0x4, 0x4);
    ASSERT_TRUE(channel.IsSelected());
    const int handle = channel.OpenChannel();
    ASSERT_GT(handle, 0);
    EXPECT_EQ(channel.SelectChannel(0x10000005, 0x3), -1);
    channel.CloseChannel();
    EXPECT_EQ(channel.BDCloseChannel(handle), -2) << "the simulated printer no longer knows it";
    EXPECT_EQ(channel.SelectChannel(0x10000005, 0x3), 1);
    CBdApiChannel nothingSelected(zel::kBdKindPrinter, L"First");
    EXPECT_EQ(nothingSelected.OpenChannel(), 0);
}

TEST_F(Binding, StatusChannelOrder) {
    const DWORD expected[] = {0x4, 0x10000005, 0x10010003, 0x10000003, 0x2000001, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(CBdApiChannel::EnumStatusChannel(i), expected[i]);
}

// The driver's own library comes from its install folder; one that cannot be loaded leaves the
// library by its plain name, and one that lacks an operation leaves the binding unusable.
TEST_F(Binding, DriverLibraryFromTheInstallFolderOrThePlainName) {
    ScopedScenario scenario(SampleScenario());
    const std::wstring installed =
        std::wstring(L"C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000\\") + L"BDNO_BDGetStatus.DLL";
    ASSERT_TRUE(CopyFileW((zelkit::ProgramFolder() + L"BDNO_BDGetStatus.DLL").c_str(),
                          installed.c_str(), FALSE));
    {
        ScopedInstallData installData({{"BDAPI32", "\"NOSUCH.DLL\""}});
        zel::BaseInfo().SetPrinterInformation(kSamplePrinter, kSampleDriver, kSamplePort,
                                              kSampleModel, L"", L"");
        CBdApi user;
        EXPECT_TRUE(user.IsEnabled());
        EXPECT_NE(GetModuleHandleW(L"BDAPI.DLL"), nullptr);
    }
    {
        ScopedInstallData installData({{"BDAPI32", "\"BDNO_BDGetStatus.DLL\""}});
        zel::BaseInfo().SetPrinterInformation(kSamplePrinter, kSampleDriver, kSamplePort,
                                              kSampleModel, L"", L"");
        CBdApi user;
        EXPECT_FALSE(user.IsEnabled());
        EXPECT_NE(GetModuleHandleW(installed.c_str()), nullptr);
        EXPECT_EQ(user.BDGetStatus(1, nullptr, nullptr), zel::kBdNoBinding);
        CBdApiChannel channel(zel::kBdKindPrinter, kSamplePrinter, 0x4, 0x4);
        EXPECT_FALSE(channel.IsSelected());
    }
    EXPECT_EQ(GetModuleHandleW(installed.c_str()), nullptr);
    DeleteFileW(installed.c_str());
}

TEST_F(Binding, FaultsInsideTheLibraryCountAsFailures) {
    ScopedScenario scenario(SampleScenario("MFG:KAVRO;MDL:ZJ5000;", "channel 0x4 mode 0x4\n",
                                           "fault BDGetDeviceID crash\n"
                                           "fault BDGetAvailableChannel throw\n"));
    CBdApiChannel channel(zel::kBdKindPrinter, kSamplePrinter);
    ASSERT_TRUE(channel.IsEnabled());
    EXPECT_EQ(channel.Base().BDGetDeviceID(zel::kBdKindPrinter, kSamplePrinter), "");
    EXPECT_EQ(channel.SelectChannel(0x4, 0x4), -1);
}

}  // namespace
}  // namespace zeltest
