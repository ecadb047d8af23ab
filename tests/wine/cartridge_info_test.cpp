// The cartridge information dialog opened from the status window's cartridge button: the sample
// printer answers each cartridge's information request, and every row shows the cartridge's
// date, name, type and whether it is genuine.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "foundation/registry_key.h"
#include "foundation/status_store.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"
#include "tests/wine/recording_seams.h"
#include "tests/wine/status_window_fixture.h"
#include "window/progress_meter_instance.h"

using namespace zeltest;

namespace {

// A ready printer with six inks, as a binary status.
constexpr char kSixInks[] =
    "  status 0 hex 40 42 44 43 20 53 54 32 0d 0a 1b 00 01 01 04 0e 01 00 0f 13 03 01 00 50 03 01 "
    "46 06 04 3c 04 02 32 07 05 28 05 03 1e\n";

// The printer is asked position by position; the positions 0-5 are its slots 1, 2, 5, 3, 6 and 4.
// The third's logo text is not genuine, the fourth's reply breaks off, the fifth answers in lower
// case without a month, and the last sends no logo text.
constexpr char kCartridges[] =
    "  cartridge 1 II:01;PDY:08;PDM:05;IC1:0001;IC2:0010;IK1:01;IK2:00;LOG:KAVRO;\n"
    "  cartridge 2 II:01;PDY:08;PDM:06;IC1:0003;IC2:0010;IK1:02;IK2:00;LOG:KAVRO-INKS;\n"
    "  cartridge 5 II:01;PDY:07;PDM:0C;IC1:0006;IC2:0010;IK1:02;IK2:00;LOG:REFILL;\n"
    "  cartridge 3 noend II:01;PDY:08;PDM:01;IC1:00\n"
    "  cartridge 6 ii:01;pdy:08;IC1:0007;IC2:0010;IK1:02;IK2:00;LOG:KAVRO;\n"
    "  cartridge 4 II:00;PDY:08;PDM:02;IC1:0005;IC2:0010;IK1:02;IK2:00;LOG:;\n";

using CartridgeInfoTest = SamplePrinterWindowTest;

HWND WaitForInfoDialog() {
    HWND found = nullptr;
    WaitFor([&] {
        found = FindWindowW(L"#32770", L"Cartridge Information");
        return found != nullptr && IsWindowVisible(found);
    });
    return found;
}

TEST_F(CartridgeInfoTest, TheCartridgeButtonShowsEveryCartridgeFromThePrinter) {
    ScopedScenario scenario(Scenario({}, std::string(kSixInks) + kCartridges));
    // The detail layout stays open on a ready printer.
    WindowRun run(2);
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_COMMAND, 30600, 0);
    HWND dialog = WaitForInfoDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !ControlText(dialog, 30615).empty(); }, 60000));

    struct Row {
        const wchar_t* date;
        const wchar_t* name;
        const wchar_t* type;
        const wchar_t* genuine;
    };
    // Rows by ink position; the names and types come from the data file's cartridge table.
    const Row rows[] = {
        {L"2008/05", L"ZJI-BK50", L"Black", L"Genuine"},
        {L"2008/06", L"ZJI-CY50", L"Cyan", L"Genuine"},
        {L"2007/12", L"ZJI-LC50", L"Light Cyan", L"REFILL"},
        // A reply that cannot be read marks its own row only.
        {L"Not available", L"Not available", L"Not available", L"Not available"},
        {L"-", L"ZJI-LM50", L"Light Magenta", L"Genuine"},
        {L"2008/02", L"ZJI-YE50", L"Yellow", L"-"},
    };
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        const int first = 30615 + 5 * r;
        EXPECT_EQ(ControlText(dialog, first), rows[r].date);
        EXPECT_EQ(ControlText(dialog, first + 1), rows[r].name);
        EXPECT_EQ(ControlText(dialog, first + 3), rows[r].type);
        EXPECT_EQ(ControlText(dialog, first + 4), rows[r].genuine);
        EXPECT_NE(SendDlgItemMessageW(dialog, 420 + r, STM_GETICON, 0, 0), 0) << "icon";
    }
    SaveScreenshot(dialog, L"cartridge-information.png");
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
}

}  // namespace
