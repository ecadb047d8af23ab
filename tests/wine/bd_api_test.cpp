// The process-wide binding of the bidirectional library, its users and channel selection,
// against the simulated printer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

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

// A user that leaves the library to its plain name, "BDAPI.DLL".
const std::wstring kPlainName;

// A library that lacks BDGetStatus, in the sample driver's install folder.
std::wstring InstallLibraryWithoutGetStatus() {
    const std::wstring installed =
        std::wstring(zelkit::kSampleInstallFolder) + L"\\BDNO_BDGetStatus.DLL";
    EXPECT_TRUE(CopyFileW((zelkit::ProgramFolder() + L"BDNO_BDGetStatus.DLL").c_str(),
                          installed.c_str(), FALSE));
    return installed;
}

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
    CBdApi user(kPlainName);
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
        CBdApi first(kPlainName);
        {
            CBdApi second(kPlainName);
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
    CBdApi user(kPlainName);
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
        {0x4, 0x4, 1, 0x4},         // the mode is the mask
        {0x10000005, 0x3, 1, 0x3},  // likewise
        {0x10000005, 0x1, 1, 0x3},  // a mode with more bits than the mask
        {0x10000005, 0x7, 0, 0},    // two of the mask's three bits are not enough
        {0x4, 0x5, 0, 0},           // nor is one of two
        {0x10000005, 0x4, 0, 0},    // offered without the status bit
        {0x2000001, 0x4, 0, 0},     // not offered
    };
    for (const Case& c : cases) {
        CBdApiChannel channel(kPlainName, zel::kBdKindPrinter, L"First");
        EXPECT_EQ(channel.SelectChannel(c.id, c.mask), c.expected) << std::hex << c.id;
        EXPECT_EQ(channel.IsSelected(), c.expected == 1);
        EXPECT_EQ(channel.SelectedChannelId(), c.expected == 1 ? c.id : 0u);
        EXPECT_EQ(channel.SelectedModeBits(), c.mode);
    }
    CBdApiChannel unknown(kPlainName, zel::kBdKindPrinter, L"Nobody");
    EXPECT_EQ(unknown.SelectChannel(0x4, 0x4), -1);
}

TEST_F(Binding, AnOpenChannelIsClosedByItsObjectAndBlocksASecondSelection) {
    ScopedScenario scenario(kTwoPrinters);
    CBdApiChannel channel(kPlainName, zel::kBdKindPrinter, L"First", 0x4, 0x4);
    ASSERT_TRUE(channel.IsSelected());
    const int handle = channel.OpenChannel();
    ASSERT_GT(handle, 0);
    EXPECT_EQ(channel.SelectChannel(0x10000005, 0x3), -1);
    channel.CloseChannel();
    EXPECT_EQ(channel.BDCloseChannel(handle), -2) << "the simulated printer no longer knows it";
    EXPECT_EQ(channel.SelectChannel(0x10000005, 0x3), 1);
    CBdApiChannel nothingSelected(kPlainName, zel::kBdKindPrinter, L"First");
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
    const std::wstring installed = InstallLibraryWithoutGetStatus();
    zel::CBaseInfo info;
    {
        ScopedInstallData installData({{"BDAPI32", "\"NOSUCH.DLL\""}});
        info.SetPrinterInformation(kSamplePrinter, kSampleDriver, kSamplePort, kSampleModel, L"",
                                   L"");
        CBdApi user(info.BdApiLibrary());
        EXPECT_TRUE(user.IsEnabled());
        EXPECT_NE(GetModuleHandleW(L"BDAPI.DLL"), nullptr);
    }
    {
        ScopedInstallData installData({{"BDAPI32", "\"BDNO_BDGetStatus.DLL\""}});
        info.SetPrinterInformation(kSamplePrinter, kSampleDriver, kSamplePort, kSampleModel, L"",
                                   L"");
        EXPECT_EQ(info.BdApiLibrary(), installed);
        CBdApi user(info.BdApiLibrary());
        EXPECT_FALSE(user.IsEnabled());
        EXPECT_NE(GetModuleHandleW(installed.c_str()), nullptr);
        EXPECT_EQ(user.BDGetStatus(1, nullptr, nullptr), zel::kBdNoBinding);
        CBdApiChannel channel(info.BdApiLibrary(), zel::kBdKindPrinter, kSamplePrinter, 0x4, 0x4);
        EXPECT_FALSE(channel.IsSelected());
    }
    EXPECT_EQ(GetModuleHandleW(installed.c_str()), nullptr);
    DeleteFileW(installed.c_str());
}

// A user made on another thread loads what its creator found, whatever the process-wide holder
// holds by then; a user whose library is already bound uses the binding as it is.
TEST_F(Binding, AUserLoadsTheLibraryItWasGivenOnlyWhenItIsTheFirst) {
    ScopedScenario scenario(SampleScenario());
    const std::wstring installed = InstallLibraryWithoutGetStatus();
    std::wstring found;
    {
        ScopedInstallData installData({{"BDAPI32", "\"BDNO_BDGetStatus.DLL\""}});
        zel::BaseInfo().SetPrinterInformation(kSamplePrinter, kSampleDriver, kSamplePort,
                                              kSampleModel, L"", L"");
        found = zel::BaseInfo().BdApiLibrary();
    }
    ASSERT_EQ(found, installed);
    // Another export fills the holder with names it refuses.
    zel::BaseInfo().SetPrinterInformation(L"", L"", L"", L"", L"", L"");
    bool enabled = true;
    bool loadedThere = false;
    std::thread statusThread([&] {
        CBdApi user(found);
        enabled = user.IsEnabled();
        loadedThere = GetModuleHandleW(installed.c_str()) != nullptr;
    });
    statusThread.join();
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(loadedThere);
    {
        CBdApi first(kPlainName);
        ASSERT_TRUE(first.IsEnabled());
        CBdApi later(found);
        EXPECT_TRUE(later.IsEnabled()) << "bound already: its library is not loaded";
        EXPECT_EQ(GetModuleHandleW(installed.c_str()), nullptr);
    }
    DeleteFileW(installed.c_str());
}

TEST_F(Binding, FaultsInsideTheLibraryCountAsFailures) {
    ScopedScenario scenario(SampleScenario("MFG:KAVRO;MDL:ZJ5000;", "channel 0x4 mode 0x4\n",
                                           "fault BDGetDeviceID crash\n"
                                           "fault BDGetAvailableChannel throw\n"));
    CBdApiChannel channel(kPlainName, zel::kBdKindPrinter, kSamplePrinter);
    ASSERT_TRUE(channel.IsEnabled());
    EXPECT_EQ(channel.Base().BDGetDeviceID(zel::kBdKindPrinter, kSamplePrinter), "");
    EXPECT_EQ(channel.SelectChannel(0x4, 0x4), -1);
}

}  // namespace
}  // namespace zeltest
