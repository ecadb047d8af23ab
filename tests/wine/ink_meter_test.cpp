// The ink meter control ("KVInkMeterLIB") under a virtual display, registered under the sample
// driver's resource library as the status window registers it and taking its marks from there:
// what each command stores, enabling and disabling, clicks, and pixels of its drawing read back
// from the screen. Saves a picture of a row of meters in the states the status window shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/window_screenshot.h"
#include "window/ink_meter_block.h"
#include "window/ink_meter_control.h"
#include "window/ink_meter_geometry.h"
#include "window/meter_window_classes.h"

namespace zeltest {
namespace {

using zel::InkMeterBlock;
using zel::InkMeterLayout;
using zel::InkMeterState;

constexpr wchar_t kHostClass[] = L"zelInkMeterTestHost";
constexpr COLORREF kHostBackground = RGB(0, 160, 0);  // shows through a meter without background
constexpr int kMeterWidth = 27;                       // the status window's meters
constexpr int kMeterHeight = 58;
constexpr COLORREF kWarningFill = RGB(255, 196, 0);  // as the kit's mark pictures draw them
constexpr COLORREF kErrorFill = RGB(220, 36, 28);

HBRUSH g_hostBrush = nullptr;
UINT g_lastCommand = 0;
HWND g_lastCommandSender = nullptr;

uint32_t Rgb(COLORREF colour) {
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, g_hostBrush);
            return 1;
        }
        case WM_CTLCOLORSTATIC:
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        case WM_COMMAND:
            g_lastCommand = LOWORD(wParam);
            g_lastCommandSender = reinterpret_cast<HWND>(lParam);
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void PumpMessages() {
    MSG msg;
    for (int round = 0; round < 5; ++round) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

InkMeterState StateOf(HWND meter) {
    InkMeterState state;
    EXPECT_TRUE(zel::InkMeterStateOf(meter, &state));
    return state;
}

// The meter's pixels as they are on the screen, at the meter's client coordinates.
struct OnScreen {
    WindowPicture picture;
    POINT origin{};
    uint32_t At(int x, int y) const {
        return picture.pixels[static_cast<size_t>(origin.y + y) * picture.width + origin.x + x];
    }
    // Whether any pixel of the rectangle has the colour.
    bool Holds(int left, int top, int right, int bottom, COLORREF colour) const {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (At(x, y) == Rgb(colour)) return true;
        return false;
    }
};

class InkMeter : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        g_hostBrush = CreateSolidBrush(kHostBackground);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = kHostClass;
        RegisterClassExW(&windowClass);
    }

    void SetUp() override {
        m_resources = LoadLibraryW((zelkit::DefaultSampleSourceFolder() + L"ZJRES_EN.DLL").c_str());
        ASSERT_NE(m_resources, nullptr);
        ASSERT_TRUE(zel::AcquireMeterWindowClasses(m_resources));
        m_host = CreateWindowExW(0, kHostClass, L"Ink meters", WS_OVERLAPPED | WS_CAPTION, 40, 40,
                                 420, 330, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_host, nullptr);
        g_lastCommand = 0;
        g_lastCommandSender = nullptr;
    }

    void TearDown() override {
        if (m_host != nullptr) DestroyWindow(m_host);
        EXPECT_EQ(zel::LiveMeterWindowCount(), 0);
        zel::ReleaseMeterWindowClasses();
        EXPECT_TRUE(zel::UnregisterUnusedMeterWindowClasses());
        if (m_resources != nullptr) FreeLibrary(m_resources);
    }

    HWND Meter(int x, int y, int id, int width = kMeterWidth, int height = kMeterHeight) {
        return CreateWindowExW(0, zel::kInkMeterClassName, L"", WS_CHILD | WS_VISIBLE, x, y, width,
                               height, m_host, reinterpret_cast<HMENU>(INT_PTR{id}), m_resources,
                               nullptr);
    }

    static LRESULT Send(HWND meter, WPARAM command, const InkMeterBlock* block) {
        return SendMessageW(meter, WM_USER, command, reinterpret_cast<LPARAM>(block));
    }

    // What the ink tank view sends to set a meter up: a white background, then the colour
    // number, picture module and meter number without a click command.
    void Initialize(HWND meter, int colourNumber, int meterNumber) {
        InkMeterBlock block;
        block.head = static_cast<int32_t>(RGB(255, 255, 255));
        ASSERT_EQ(Send(meter, zel::kMeterBackground, &block), 1);
        block.head = colourNumber;
        block.pictureModule = m_resources;
        block.meterNumber = meterNumber;
        block.heightShare = 100;
        block.markValue = 0;
        block.markKind = -1;
        ASSERT_EQ(Send(meter, zel::kMeterInitialize, &block), 1);
    }

    // A level and a display: command 14, 15, 16 or 18 with the mark value and kind.
    static void Show(HWND meter, WPARAM command, int level, int markValue = 0, int markKind = 0) {
        InkMeterBlock block;
        block.meterNumber = StateOf(meter).meterNumber;
        block.levels[block.meterNumber - 1] = level;
        block.markValue = markValue;
        block.markKind = markKind;
        ASSERT_EQ(Send(meter, command, &block), 1);
    }

    OnScreen Capture(HWND meter) {
        SetWindowPos(m_host, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        RedrawWindow(m_host, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpMessages();
        OnScreen result;
        result.picture = CaptureWindow(m_host);
        RECT frame;
        GetWindowRect(m_host, &frame);
        POINT origin{0, 0};
        ClientToScreen(meter, &origin);
        result.origin = POINT{origin.x - frame.left, origin.y - frame.top};
        return result;
    }

    // The same picture of the host, at another meter's client coordinates.
    OnScreen Rebased(const OnScreen& screen, HWND meter) const {
        RECT frame;
        GetWindowRect(m_host, &frame);
        POINT origin{0, 0};
        ClientToScreen(meter, &origin);
        OnScreen result = screen;
        result.origin = POINT{origin.x - frame.left, origin.y - frame.top};
        return result;
    }

    HMODULE m_resources = nullptr;
    HWND m_host = nullptr;
};

TEST_F(InkMeter, StartsWithTheDocumentedStateAndFreesItWithTheWindow) {
    HWND meter = Meter(10, 10, 390);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(zel::LiveMeterWindowCount(), 1);
    const InkMeterState state = StateOf(meter);
    EXPECT_EQ(state.percentageText, 1);
    EXPECT_EQ(state.clickCommandId, -1);
    EXPECT_EQ(state.background, RGB(0, 128, 128));
    EXPECT_EQ(state.backgroundFlag, 0);
    EXPECT_TRUE(state.enabled);
    EXPECT_NE(state.palette, nullptr);
    for (const int level : state.levels) EXPECT_EQ(level, 0);

    InkMeterState none;
    EXPECT_FALSE(zel::InkMeterStateOf(m_host, &none)) << "not a meter";
    DestroyWindow(meter);
    EXPECT_EQ(zel::LiveMeterWindowCount(), 0);
    EXPECT_FALSE(zel::InkMeterStateOf(meter, &none));
}

// Each command copies what it names out of the block, and nothing else; levels end up 0-100.
TEST_F(InkMeter, CommandsStoreWhatTheyNameAndClampTheLevels) {
    HWND meter = Meter(10, 10, 390);
    ASSERT_NE(meter, nullptr);
    InkMeterBlock block;
    for (int i = 0; i < zel::kMeterLevelSlots; ++i) block.levels[i] = 10 + i;

    block.head = static_cast<int32_t>(RGB(255, 255, 255));
    EXPECT_EQ(Send(meter, zel::kMeterBackground, &block), 1);
    InkMeterState state = StateOf(meter);
    EXPECT_EQ(state.background, RGB(255, 255, 255));
    EXPECT_EQ(state.backgroundFlag, 1);
    EXPECT_EQ(state.displayType, 26);

    // 13: colour number from the head, module, number and share; bottom alignment from the mark
    // value, the click command from the mark kind; its own level cleared.
    block.head = 3;
    block.pictureModule = m_resources;
    block.meterNumber = 2;
    block.heightShare = 80;
    block.markValue = 1;
    block.markKind = 4711;
    EXPECT_EQ(Send(meter, zel::kMeterInitialize, &block), 1);
    state = StateOf(meter);
    EXPECT_EQ(state.colourNumber, 3);
    EXPECT_EQ(state.pictureModule, m_resources);
    EXPECT_EQ(state.meterNumber, 2);
    EXPECT_EQ(state.heightShare, 80);
    EXPECT_EQ(state.bottomAligned, 1);
    EXPECT_EQ(state.clickCommandId, 4711);
    EXPECT_EQ(state.displayType, 13);
    for (const int level : state.levels) EXPECT_EQ(level, 0);
    EXPECT_EQ(state.background, RGB(255, 255, 255)) << "13 keeps the background";

    const struct {
        const char* name;
        WPARAM command;
        int blockLevel;  // the block's level of meter number 2
        int markValue, markKind;
        bool withBlock;
        int level, percentageText, errorMark, errorMarkKind;
    } steps[] = {
        {"14 takes its level", zel::kMeterLevel, 57, 9, 9, true, 57, 1, 0, 0},
        {"14 clamps above 100", zel::kMeterLevel, 120, 0, 0, true, 100, 1, 0, 0},
        {"253 is only a level here", zel::kMeterLevel, 253, 0, 0, true, 100, 1, 0, 0},
        {"14 clamps below 0", zel::kMeterLevel, -7, 0, 0, true, 0, 1, 0, 0},
        {"15 takes the level and the text flag", zel::kMeterWarning, 30, 0, 5, true, 30, 0, 0, 0},
        {"16 clears the level without a block", zel::kMeterEmpty, 0, 0, 0, false, 0, 0, 0, 0},
        {"18 takes level, mark flag and kind", zel::kMeterErrorDisplay, 40, 1, 1, true, 40, 0, 1,
         1},
        {"18 clamps", zel::kMeterErrorDisplay, 300, 0, -1, true, 100, 0, 0, -1},
        {"16 with a block still takes nothing", zel::kMeterEmpty, 70, 1, 1, true, 0, 0, 0, -1},
    };
    for (const auto& step : steps) {
        block.levels[1] = step.blockLevel;
        block.markValue = step.markValue;
        block.markKind = step.markKind;
        EXPECT_EQ(Send(meter, step.command, step.withBlock ? &block : nullptr), 1) << step.name;
        state = StateOf(meter);
        EXPECT_EQ(state.displayType, static_cast<int>(step.command)) << step.name;
        EXPECT_EQ(zel::InkMeterOwnLevel(state), step.level) << step.name;
        EXPECT_EQ(state.percentageText, step.percentageText) << step.name;
        EXPECT_EQ(state.errorMark, step.errorMark) << step.name;
        EXPECT_EQ(state.errorMarkKind, step.errorMarkKind) << step.name;
        for (int i = 0; i < zel::kInkMeterLevelCount; ++i) {
            if (i == 1) continue;
            EXPECT_EQ(state.levels[i], 0) << step.name << ": only its own level";
        }
        EXPECT_EQ(state.colourNumber, 3) << step.name;
        EXPECT_EQ(state.clickCommandId, 4711) << step.name;
    }

    // Unknown commands, and commands that need a block sent without one, change nothing.
    Show(meter, zel::kMeterLevel, 64);
    const InkMeterState before = StateOf(meter);
    EXPECT_EQ(Send(meter, 99, &block), 0);
    EXPECT_EQ(Send(meter, zel::kMeterLevel, nullptr), 0);
    EXPECT_EQ(Send(meter, zel::kMeterErrorDisplay, nullptr), 0);
    state = StateOf(meter);
    EXPECT_EQ(state.displayType, before.displayType);
    EXPECT_EQ(zel::InkMeterOwnLevel(state), 64);
}

TEST_F(InkMeter, DisablingClearsTheLevelsAndEnablingKeepsThemCleared) {
    HWND meter = Meter(10, 10, 390);
    ASSERT_NE(meter, nullptr);
    Initialize(meter, 2, 1);
    Show(meter, zel::kMeterLevel, 80);
    ASSERT_EQ(zel::InkMeterOwnLevel(StateOf(meter)), 80);
    EnableWindow(meter, FALSE);
    InkMeterState state = StateOf(meter);
    EXPECT_FALSE(state.enabled);
    EXPECT_EQ(zel::InkMeterOwnLevel(state), 0);
    EnableWindow(meter, TRUE);
    state = StateOf(meter);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(zel::InkMeterOwnLevel(state), 0);
    Show(meter, zel::kMeterLevel, 35);
    EXPECT_EQ(zel::InkMeterOwnLevel(StateOf(meter)), 35);
}

TEST_F(InkMeter, AClickSendsItsCommandToTheParentUnlessItIsMinusOne) {
    HWND viewMeter = Meter(10, 10, 390);
    HWND clickable = Meter(60, 10, 391);
    ASSERT_NE(viewMeter, nullptr);
    ASSERT_NE(clickable, nullptr);
    Initialize(viewMeter, 1, 1);
    InkMeterBlock block;
    block.head = 2;
    block.meterNumber = 2;
    block.markKind = 4711;
    ASSERT_EQ(Send(clickable, zel::kMeterInitialize, &block), 1);

    SendMessageW(viewMeter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(g_lastCommand, 0u) << "the view's meters send nothing";
    SendMessageW(clickable, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(g_lastCommand, 4711u);
    EXPECT_EQ(g_lastCommandSender, clickable);
}

// The ink below the level line in the colour number's colour, white above, the tick lines at the
// left, and without a background of its own the parent showing through.
TEST_F(InkMeter, DrawsTheInkBelowTheLevelLineAndWhiteAbove) {
    HWND meter = Meter(10, 10, 390);
    HWND seeThrough = Meter(60, 10, 391);
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(seeThrough, nullptr);
    Initialize(meter, 2, 1);
    Show(meter, zel::kMeterLevel, 50);
    InkMeterBlock block;
    block.head = 6;
    block.meterNumber = 1;
    ASSERT_EQ(Send(seeThrough, zel::kMeterInitialize, &block), 1);
    block.levels[0] = 50;
    ASSERT_EQ(Send(seeThrough, zel::kMeterLevel, &block), 1);

    const InkMeterLayout layout = zel::LayOutInkMeter(kMeterWidth, kMeterHeight, 100, false, 50);
    const int x = (layout.frontLeft + layout.frontRight) / 2;
    const OnScreen screen = Capture(meter);
    ASSERT_GT(screen.picture.width, 0);
    EXPECT_EQ(screen.At(x, layout.levelY + 3), Rgb(RGB(0, 255, 255))) << "cyan below the line";
    EXPECT_EQ(screen.At(x, layout.barBottom - 3), Rgb(RGB(0, 255, 255)));
    EXPECT_EQ(screen.At(x, layout.barTop + 3), Rgb(RGB(255, 255, 255))) << "white above";
    EXPECT_EQ(screen.At(x, layout.levelY - 2), Rgb(RGB(255, 255, 255)));
    EXPECT_EQ(screen.At(0, kMeterHeight - 1), Rgb(RGB(255, 255, 255))) << "its own background";
    EXPECT_EQ(screen.At(layout.frontLeft - 3, layout.tickY[2]), Rgb(GetSysColor(COLOR_BTNTEXT)))
        << "the 50 % tick";

    const OnScreen parent = Capture(seeThrough);
    EXPECT_EQ(parent.At(x, layout.levelY + 3), Rgb(RGB(255, 128, 255)));
    EXPECT_EQ(parent.At(0, kMeterHeight - 1), Rgb(kHostBackground)) << "the parent shows through";
    EXPECT_EQ(parent.At(kMeterWidth - 1, 0), Rgb(kHostBackground));
}

// Display type 18 hatches: every other pixel of the ink masked white (or, for black, grey and
// silver inks, inverted) and a checkerboard above the line.
TEST_F(InkMeter, HatchesInDisplayType18) {
    HWND cyan = Meter(10, 10, 390);
    HWND black = Meter(60, 10, 391);
    ASSERT_NE(cyan, nullptr);
    ASSERT_NE(black, nullptr);
    Initialize(cyan, 2, 1);
    Initialize(black, 1, 2);
    Show(cyan, zel::kMeterErrorDisplay, 50, 0, 1);
    Show(black, zel::kMeterErrorDisplay, 50, 0, 1);

    const InkMeterLayout layout = zel::LayOutInkMeter(kMeterWidth, kMeterHeight, 100, false, 50);
    const int x = (layout.frontLeft + layout.frontRight) / 2;
    const int below = layout.levelY + 4;
    const int above = layout.barTop + 4;
    const OnScreen screen = Capture(cyan);
    const uint32_t ink[2] = {screen.At(x, below), screen.At(x + 1, below)};
    EXPECT_NE(ink[0], ink[1]) << "checkerboard below the line";
    EXPECT_TRUE((ink[0] == Rgb(RGB(0, 255, 255)) && ink[1] == 0xFFFFFF) ||
                (ink[1] == Rgb(RGB(0, 255, 255)) && ink[0] == 0xFFFFFF));
    EXPECT_EQ(screen.At(x, below + 1), ink[1]) << "alternates in both directions";
    EXPECT_NE(screen.At(x, above), screen.At(x + 1, above)) << "checkerboard above the line";

    const OnScreen blackScreen = Capture(black);
    const uint32_t inverted[2] = {blackScreen.At(x, below), blackScreen.At(x + 1, below)};
    EXPECT_TRUE((inverted[0] == 0 && inverted[1] == 0xFFFFFF) ||
                (inverted[1] == 0 && inverted[0] == 0xFFFFFF))
        << "black inverted every other pixel";
}

// Marks come from the picture module through their masks: the warning in 15, the error in 16
// and in 18 with the mark flag, none in 18 without it nor while disabled. Where the mask is
// white the meter shows through.
TEST_F(InkMeter, DrawsMarksThroughTheirMasksAndNothingWhileDisabled) {
    HWND warning = Meter(10, 10, 390);
    HWND empty = Meter(50, 10, 391);
    HWND error = Meter(90, 10, 392);
    HWND hatchedOnly = Meter(130, 10, 393);
    HWND disabled = Meter(170, 10, 394);
    for (HWND meter : {warning, empty, error, hatchedOnly, disabled}) ASSERT_NE(meter, nullptr);
    Initialize(warning, 2, 1);
    Initialize(empty, 3, 2);
    Initialize(error, 4, 3);
    Initialize(hatchedOnly, 5, 4);
    Initialize(disabled, 6, 5);
    Show(warning, zel::kMeterWarning, 10);
    Show(empty, zel::kMeterEmpty, 0);
    Show(error, zel::kMeterErrorDisplay, 30, 1, 1);
    Show(hatchedOnly, zel::kMeterErrorDisplay, 30, 0, 1);
    Show(disabled, zel::kMeterErrorDisplay, 30, 1, 1);
    EnableWindow(disabled, FALSE);

    const InkMeterLayout layout = zel::LayOutInkMeter(kMeterWidth, kMeterHeight, 100, false, 0);
    const int left = layout.frontLeft;
    const int right = layout.frontRight;
    const OnScreen screen = Capture(warning);
    const auto holds = [&](HWND meter, COLORREF colour) {
        return Rebased(screen, meter).Holds(left, layout.barTop, right, layout.barBottom, colour);
    };
    EXPECT_TRUE(holds(warning, kWarningFill)) << "warning mark in 15";
    EXPECT_FALSE(holds(warning, kErrorFill));
    EXPECT_TRUE(holds(empty, kErrorFill)) << "error mark in 16";
    EXPECT_TRUE(holds(error, kErrorFill)) << "error mark in 18 with the flag";
    EXPECT_FALSE(holds(hatchedOnly, kErrorFill)) << "no mark without the flag";
    EXPECT_FALSE(holds(disabled, kErrorFill)) << "no mark while disabled";

    // The warning mark's top left corner is outside its triangle: the meter's white shows there.
    const zel::MeterPoint at = zel::PlaceInkMeterMark(
        zel::LayOutInkMeter(kMeterWidth, kMeterHeight, 100, false, 10), 15, false, 16, 16);
    EXPECT_EQ(screen.At(at.x + 1, at.y), 0xFFFFFFu) << "the mask keeps the meter around the mark";

    // Disabled: the front face in the button face colour, above and below the line.
    const OnScreen grey = Rebased(screen, disabled);
    const int x = (left + right) / 2;
    EXPECT_EQ(grey.At(x, layout.barTop + 4), Rgb(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(grey.At(x, layout.barBottom - 4), Rgb(GetSysColor(COLOR_BTNFACE)));
}

// Display type 15 prints the level in the strip at the top only with the text flag, which the
// view leaves off; other display types never print it.
TEST_F(InkMeter, PrintsThePercentageOnlyInDisplayType15WithTheTextFlag) {
    HWND withText = Meter(10, 10, 390, 60, kMeterHeight);
    HWND withoutText = Meter(80, 10, 391, 60, kMeterHeight);
    HWND levelOnly = Meter(150, 10, 392, 60, kMeterHeight);
    for (HWND meter : {withText, withoutText, levelOnly}) ASSERT_NE(meter, nullptr);
    Initialize(withText, 2, 1);
    Initialize(withoutText, 2, 2);
    Initialize(levelOnly, 2, 3);
    Show(withText, zel::kMeterWarning, 88, 1);
    Show(withoutText, zel::kMeterWarning, 88, 0);
    Show(levelOnly, zel::kMeterLevel, 88);
    ASSERT_EQ(StateOf(levelOnly).percentageText, 1) << "the flag as created";

    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const OnScreen screen = Capture(withText);
    // Over the front face: the tick lines at the left are in a dark colour too.
    const InkMeterLayout layout = zel::LayOutInkMeter(60, kMeterHeight, 100, false, 88);
    const auto printed = [&](HWND meter) {
        return Rebased(screen, meter)
            .Holds(layout.frontLeft + 1, 0, layout.frontRight, zel::kInkMeterTextStrip, text);
    };
    EXPECT_TRUE(printed(withText));
    EXPECT_FALSE(printed(withoutText));
    EXPECT_FALSE(printed(levelOnly));
}

// A row of meters as the status window shows them, for people to look at: full black, low cyan
// with the warning, empty magenta with the error, hatched yellow with the error, light cyan
// hatched without a mark, and disabled; below them the same at twice the size.
TEST_F(InkMeter, SavesAPictureOfTheStatesTheStatusWindowShows) {
    SetWindowPos(m_host, nullptr, 0, 0, 540, 330, SWP_NOMOVE | SWP_NOZORDER);
    DeleteObject(g_hostBrush);
    g_hostBrush = CreateSolidBrush(RGB(255, 255, 255));
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    const wchar_t* names[] = {L"Black", L"Cyan", L"Magenta", L"Yellow", L"Light Cyan", L"Off"};
    const int colours[] = {1, 2, 3, 4, 5, 6};
    for (int row = 0; row < 2; ++row) {
        const int scale = row + 1;
        const int top = row == 0 ? 12 : 110;
        const int pitch = 42 * scale;  // the status window's meters are 28 dialog units apart
        for (int i = 0; i < 6; ++i) {
            const int x = 20 + i * pitch;
            HWND meter = Meter(x, top, 390 + i, kMeterWidth * scale, kMeterHeight * scale);
            ASSERT_NE(meter, nullptr);
            HWND label = CreateWindowExW(0, L"STATIC", names[i], WS_CHILD | WS_VISIBLE | SS_CENTER,
                                         x + kMeterWidth * scale / 2 - pitch / 2,
                                         top + kMeterHeight * scale + 3, pitch, 16, m_host, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
            SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            Initialize(meter, colours[i], i + 1);
            switch (i) {
                case 0: Show(meter, zel::kMeterLevel, 100); break;
                case 1: Show(meter, zel::kMeterWarning, 12); break;
                case 2: Show(meter, zel::kMeterEmpty, 0); break;
                case 3: Show(meter, zel::kMeterErrorDisplay, 60, 1, 1); break;
                case 4: Show(meter, zel::kMeterErrorDisplay, 45, 0, 1); break;
                default:
                    Show(meter, zel::kMeterLevel, 70);
                    EnableWindow(meter, FALSE);
                    break;
            }
        }
    }
    SetWindowPos(m_host, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(m_host, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
    const WindowPicture picture = CaptureWindow(m_host);
    ASSERT_GT(picture.width, 0);
    const std::wstring path = ScreenshotFolder() + L"ink_meters.png";
    ASSERT_TRUE(WritePng(path, picture));
    wprintf(L"screenshot: %ls\n", path.c_str());
    DeleteObject(g_hostBrush);
    g_hostBrush = CreateSolidBrush(kHostBackground);
}

}  // namespace
}  // namespace zeltest
