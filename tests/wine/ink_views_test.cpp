// The ink level views on real windows: what the status window's ink band sends its six meters
// for each status (recorded by subclassing the meters, with a copy of the block each command
// carried), its labels, buttons and remaining-count text on template 102; and the sector graph's
// drawing, read back from the screen. Saves pictures of the band with full, low, empty and
// unknown cartridges, and of the sector graph.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/registry_key.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "status/status_tables.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/window_screenshot.h"
#include "window/dialog_types.h"
#include "window/dialog_view.h"
#include "window/ink_meter_block.h"
#include "window/ink_meter_control.h"
#include "window/meter_window_classes.h"
#include "window/sector_graph.h"

namespace zeltest {
namespace {

constexpr int kStatusTemplate = 102;
constexpr wchar_t kPrinterKey[] = L"Software\\zeltest\\InkViews";
constexpr int kFirstMeter = 390;

// Drains the queue five times with a 20 ms pause after each round, so paint and other messages
// that follow a redraw or SetWindowPos have run before a picture is taken, about 100 ms in all.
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

// Reads at most 511 characters plus the terminator, so longer text comes back cut short; the
// zeroed buffer makes a failed read an empty string.
std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// One WM_USER a meter received.
struct SentCommand {
    // The control ID minus kFirstMeter, so the meter with ID 392 is 2.
    int meter;  // 0-5
    WPARAM command;
    // True when lParam was non-zero; only then is block filled, otherwise it stays
    // value-initialised.
    bool withBlock;
    // A copy taken during the call, so a later change to the sender's block cannot alter what was
    // recorded.
    zel::InkMeterBlock block;
};

// Records what the meters receive, then lets the meter's own procedure run.
std::vector<SentCommand> g_sent;
// Each subclassed meter's previous procedure, filled by Open from SetWindowLongPtrW's return value
// and cleared in TearDown after the dialog is gone.
std::map<HWND, WNDPROC> g_meterProcedures;

// Replaces each meter's procedure from Open on; every WM_USER is appended to g_sent in arrival
// order, which is the order the tests compare.
LRESULT CALLBACK RecordingMeterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        // lParam decides both withBlock and whether the block is copied; a zero lParam records the
        // command with an empty block.
        SentCommand sent{GetDlgCtrlID(window) - kFirstMeter, wParam, lParam != 0, {}};
        if (lParam != 0) sent.block = *reinterpret_cast<const zel::InkMeterBlock*>(lParam);
        g_sent.push_back(sent);
    }
    // Every message, recorded or not, goes on to the meter's own procedure, so the meters still
    // draw and keep the state that InkMeterStateOf reads back later.
    return CallWindowProcW(g_meterProcedures[window], window, message, wParam, lParam);
}

// Returning TRUE from WM_INITDIALOG lets the system set the default focus; the view, not this
// procedure, drives the controls.
INT_PTR CALLBACK TestDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Looks the status number up in table 1 and builds a status around its row and picture set; a null
// record stands for a status without a decoded reply. info keeps only a pointer to the record, so
// every caller hands the result straight to Send in one expression while the record is still
// alive.
std::unique_ptr<zel::CPrinterStatus> Status(int statusNo, const zel::StatusRecord* record) {
    const int index = zel::SearchStatusInfo(1, statusNo);
    EXPECT_GE(index, 0) << statusNo;
    zel::StatusClassInfo info;
    info.pStatusBuff = record;
    info.row = zel::kStatusInfoTable[index];
    info.pictureSet = zel::FindPictureSet(info.row.pictureSet);
    return std::make_unique<zel::CPrinterStatus>(info, false);
}

// A decoded record of six inks in the default order, with these levels.
zel::StatusRecord InkRecord(std::initializer_list<int> levels, uint32_t warningBits = 0,
                            uint32_t inkStateBits = 0, int inkCount = 6) {
    // Zeroing first leaves every field not set below at 0, including the levels past the ones
    // given; for example InkRecord({0, 60}) gives Ink[2] to Ink[5] of 0.
    zel::StatusRecord record;
    std::memset(&record, 0, sizeof(record));
    // InkCount can be set apart from the model's count (4 or 10 in some tests) to build a reply
    // that does not fit, while InkCodeCount stays 6.
    record.InkCount = static_cast<uint8_t>(inkCount);
    record.InkCodeCount = 6;
    // The default order of ink codes; the first test shows the meter colours and labels this order
    // produces.
    const uint16_t codes[] = {1, 3, 6, 4, 7, 5};
    int i = 0;
    // Levels are written from index 0 in the given order; the ten-level call further down writes
    // Ink[0] to Ink[9].
    for (int level : levels) record.Ink[i++] = static_cast<uint8_t>(level);
    for (int k = 0; k < 6; ++k) record.InkCode[k] = codes[k];
    record.WarningBits = warningBits;
    record.InkStateBits = inkStateBits;
    return record;
}

// Each ink owns four bits, so the flag moves by four bits per ink: Bit(0x2, 4) is 0x2 << 16 =
// 0x20000 and Bit(0x8, 5) is 0x800000.
constexpr uint32_t Bit(uint32_t bit, int ink) { return bit << (4 * ink); }

class InkTankView : public ::testing::Test {
  protected:
    // Done once for the whole suite, before any test loads the resource library from the sample's
    // folder.
    static void SetUpTestSuite() { EnsureSampleDriver(); }

    void SetUp() override {
        // Loaded as an ordinary module because the meter window classes are acquired against it
        // and the dialog template comes from it; FreeLibrary in TearDown runs only after the
        // classes are given up.
        m_module = LoadLibraryW((zelkit::DefaultSampleSourceFolder() + L"ZJRES_EN.DLL").c_str());
        ASSERT_NE(m_module, nullptr);
        ASSERT_TRUE(zel::AcquireMeterWindowClasses(m_module));
        // The view is pointed at this key through m_names.printerKey, so DisplayTips = 1 is what
        // it finds there; TearDown deletes the key.
        zel::RegistryKey key(HKEY_CURRENT_USER, kPrinterKey, true, KEY_ALL_ACCESS);
        ASSERT_TRUE(key.SetDword(L"DisplayTips", 1));
        m_names.printerName = zelkit::kSamplePrinterName;
        m_names.portName = L"FILE:";
        m_names.printerKey = kPrinterKey;
        m_names.modelId = zelkit::kSampleModelId;
        // g_sent is shared by all tests, so records from an earlier test are dropped here.
        g_sent.clear();
    }
    void TearDown() override {
        // Only a test that ran Open has a dialog; the view is ended before its window is
        // destroyed.
        if (m_dialog != nullptr) {
            m_view->End();
            DestroyWindow(m_dialog);
        }
        m_view.reset();
        // The stored procedures refer to meters that no longer exist once the dialog is destroyed.
        g_meterProcedures.clear();
        zel::ReleaseMeterWindowClasses();
        // Expected to succeed only because every meter window has been destroyed above and the
        // classes released; FreeLibrary follows because they were registered against that module.
        EXPECT_TRUE(zel::UnregisterUnusedMeterWindowClasses());
        FreeLibrary(m_module);
        RegDeleteKeyW(HKEY_CURRENT_USER, kPrinterKey);
    }

    // The template with its meters recorded from their creation on, so that the view's start
    // is seen too.
    void Open(int layout, int inkCount = 6) {
        // Created modeless with no owner and TestDialogProc, so nothing but the view acts on the
        // controls.
        m_dialog = CreateDialogParamW(m_module, MAKEINTRESOURCEW(kStatusTemplate), nullptr,
                                      TestDialogProc, 0);
        ASSERT_NE(m_dialog, nullptr);
        // The six meters have consecutive IDs from kFirstMeter; a missing one stops the test
        // before any view code runs.
        for (int i = 0; i < 6; ++i) {
            HWND meter = GetDlgItem(m_dialog, kFirstMeter + i);
            ASSERT_NE(meter, nullptr);
            g_meterProcedures[meter] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                meter, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingMeterProc)));
        }
        // Initialize, SetInkCount, ShowViewWindow and ChangeDialogType run in this order; the
        // first test shows that after Open the meters have already received 18 commands.
        m_view = std::make_unique<zel::CDialogView>();
        ASSERT_TRUE(m_view->Initialize(m_dialog, zel::WindowModules{m_module, nullptr}, m_names));
        m_view->SetInkCount(inkCount);
        m_view->ShowViewWindow(true);
        m_view->ChangeDialogType(layout);
    }

    void Send(const zel::CPrinterStatus& status) {
        // Clearing first leaves in g_sent only what this one status made the view send.
        g_sent.clear();
        m_view->SetViewStatus(status, zel::CProgressInfo{});
    }

    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
    // Reads the control's own WS_VISIBLE bit, which IsWindowVisible would not report while a
    // parent is hidden, so the result does not depend on whether the dialog itself is shown.
    bool Visible(int id) const { return (GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }

    // Keeps arrival order, so sent[0] is the first command that meter received.
    static std::vector<SentCommand> CommandsTo(int meter) {
        std::vector<SentCommand> to;
        for (const SentCommand& sent : g_sent) {
            if (sent.meter == meter) to.push_back(sent);
        }
        return to;
    }

    // Raises and shows the dialog, forces a full repaint of it and every child, lets the paint
    // messages run, then writes the captured picture as a PNG into the screenshot folder and
    // prints its path.
    void SaveBand(const wchar_t* name) {
        SetWindowPos(m_dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        RedrawWindow(m_dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpMessages();
        const WindowPicture picture = CaptureWindow(m_dialog);
        ASSERT_GT(picture.width, 0);
        const std::wstring path = ScreenshotFolder() + name;
        ASSERT_TRUE(WritePng(path, picture));
        wprintf(L"screenshot: %ls\n", path.c_str());
    }

    HMODULE m_module = nullptr;
    HWND m_dialog = nullptr;
    std::unique_ptr<zel::CDialogView> m_view;
    zel::ViewNames m_names;
};

TEST_F(InkTankView, StartsEveryMeterWithItsColourAndTheLabelsWithTheDriversTypes) {
    Open(zel::ZEL_DLGTYPE_DETAIL);
    // Each meter in turn: a white background (26), then its colour, number and the resource
    // library for its marks (13); then every meter its level (14) with the head at 0.
    const int colourNumbers[] = {1, 2, 5, 3, 6, 4};
    // 18 = six backgrounds and six starts, sent in pairs meter by meter (entries 0 to 11), then
    // six levels for meters 0 to 5 (entries 12 to 17).
    ASSERT_EQ(g_sent.size(), 18u);
    for (int i = 0; i < 6; ++i) {
        const SentCommand& background = g_sent[2 * i];
        const SentCommand& start = g_sent[2 * i + 1];
        EXPECT_EQ(background.meter, i);
        EXPECT_EQ(background.command, zel::kMeterBackground);
        EXPECT_EQ(background.block.head, 0xFFFFFF);
        EXPECT_EQ(start.meter, i);
        EXPECT_EQ(start.command, zel::kMeterInitialize);
        EXPECT_EQ(start.block.head, colourNumbers[i]) << "meter " << i;
        EXPECT_EQ(start.block.meterNumber, i + 1);
        EXPECT_EQ(start.block.heightShare, 100);
        EXPECT_EQ(start.block.markValue, 0) << "aligned to the top";
        EXPECT_EQ(start.block.markKind, -1) << "clicks send nothing";
        EXPECT_EQ(start.block.pictureModule, m_module);
        const SentCommand& level = g_sent[12 + i];
        EXPECT_EQ(level.meter, i);
        EXPECT_EQ(level.command, zel::kMeterLevel);
        EXPECT_EQ(level.block.head, 0);
    }
    EXPECT_EQ(TextOf(Item(359)), L"ZJI-BK50");
    EXPECT_EQ(TextOf(Item(360)), L"ZJI-C50");
    EXPECT_EQ(TextOf(Item(361)), L"ZJI-LC50");
    EXPECT_EQ(TextOf(Item(362)), L"ZJI-M50");
    EXPECT_EQ(TextOf(Item(363)), L"ZJI-LM50");
    EXPECT_EQ(TextOf(Item(364)), L"ZJI-Y50");
    // The view already holds the default code order from Open, before any status has been sent.
    const auto& codes = m_view->InkTankView().InkCodes();
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.end()), std::vector<int>({1, 3, 6, 4, 7, 5}));
}

TEST_F(InkTankView, NewInkCodesStartTheMetersAndLabelsAgain) {
    Open(zel::ZEL_DLGTYPE_DETAIL, 4);
    // The sample printer's four inks: black, cyan, magenta, yellow.
    zel::StatusRecord record = InkRecord({80, 70, 60, 50}, 0, 0, 4);
    const uint16_t codes[] = {1, 3, 4, 5, 0, 0};
    for (int i = 0; i < 6; ++i) record.InkCode[i] = codes[i];
    Send(*Status(1, &record));

    // Positions whose code is 0 get 0 in the start block's head.
    const int colourNumbers[] = {1, 2, 3, 4, 0, 0};
    for (int i = 0; i < 6; ++i) {
        const auto sent = CommandsTo(i);
        // A change of codes makes each meter's first two commands a background followed by a
        // start, whatever follows them.
        ASSERT_GE(sent.size(), 2u) << "meter " << i;
        EXPECT_EQ(sent[0].command, zel::kMeterBackground);
        EXPECT_EQ(sent[0].block.head, 0xFFFFFF);
        EXPECT_EQ(sent[1].command, zel::kMeterInitialize);
        EXPECT_EQ(sent[1].block.head, colourNumbers[i]) << "meter " << i;
        EXPECT_EQ(sent[1].block.meterNumber, i + 1);
        EXPECT_EQ(sent[1].block.heightShare, 100);
        EXPECT_EQ(sent[1].block.markValue, 0);
        EXPECT_EQ(sent[1].block.markKind, -1);
        EXPECT_EQ(sent[1].block.pictureModule, m_module);
    }
    // A label shows its type only where the ink is the one its position names.
    EXPECT_EQ(TextOf(Item(359)), L"ZJI-BK50");
    EXPECT_EQ(TextOf(Item(360)), L"ZJI-C50");
    for (int id : {361, 362, 363, 364}) EXPECT_EQ(TextOf(Item(id)), L"") << id;

    // The same codes again start nothing.
    Send(*Status(1, &record));
    for (const SentCommand& sent : g_sent) {
        EXPECT_NE(sent.command, zel::kMeterInitialize);
        EXPECT_NE(sent.command, zel::kMeterBackground);
    }
}

TEST_F(InkTankView, AStatusThatDoesNotFitTheModelShowsEveryMeterEmpty) {
    // Both cases start from a fitting six-ink status, so each round sees the change from valid
    // meters to invalid ones.
    Open(zel::ZEL_DLGTYPE_POPUP, 6);
    const zel::StatusRecord full = InkRecord({90, 80, 70, 60, 50, 40});
    const zel::StatusRecord fewer = InkRecord({90, 80, 70, 60, 50, 40}, 0, 0, 4);
    struct Case {
        const char* name;
        const zel::StatusRecord* record;
    } cases[] = {{"no decoded reply", nullptr}, {"another number of inks", &fewer}};
    for (const Case& c : cases) {
        Send(*Status(1, &full));
        ASSERT_TRUE(m_view->InkTankView().MetersValid());
        Send(*Status(1, c.record));
        EXPECT_FALSE(m_view->InkTankView().MetersValid()) << c.name;
        // Exactly six commands: one error display for each meter in order, nothing else.
        ASSERT_EQ(g_sent.size(), 6u) << c.name;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(g_sent[i].meter, i) << c.name;
            EXPECT_EQ(g_sent[i].command, zel::kMeterErrorDisplay) << c.name;
            // Each block carries a level of 0 for its own meter, no mark and a head of 6, the
            // model's ink count rather than the reply's.
            EXPECT_EQ(g_sent[i].block.levels[i], 0) << c.name;
            EXPECT_EQ(g_sent[i].block.markValue, 0) << c.name;
            EXPECT_EQ(g_sent[i].block.head, 6) << c.name;
        }
        EXPECT_FALSE(Enabled(311)) << c.name;
    }
}

TEST_F(InkTankView, TheInkCountIsBoundedToTheSixMeters) {
    // Ten is cut down to six when the view is opened, and -2 is raised to 0 below.
    Open(zel::ZEL_DLGTYPE_POPUP, 10);
    EXPECT_EQ(m_view->InkTankView().InkCount(), 6);
    m_view->SetInkCount(-2);
    EXPECT_EQ(m_view->InkTankView().InkCount(), 0);
    // A record of ten inks never reaches past the six meters.
    m_view->SetInkCount(10);
    const zel::StatusRecord record = InkRecord({10, 20, 30, 40, 50, 60, 70, 80, 90, 99}, 0, 0, 10);
    Send(*Status(1, &record));
    EXPECT_FALSE(m_view->InkTankView().MetersValid()) << "the model has six inks, the reply ten";
    for (const SentCommand& sent : g_sent) EXPECT_LT(sent.meter, 6);
}

TEST_F(InkTankView, LevelsAreBoundedAndUnknownLevelsLeaveTheMeterAlone) {
    Open(zel::ZEL_DLGTYPE_POPUP, 6);
    // 120 lies above the top of the range, 253 to 255 are unknown levels, and 0 is a real empty
    // level.
    const zel::StatusRecord record = InkRecord({120, 50, 253, 254, 255, 0});
    Send(*Status(1, &record));
    ASSERT_TRUE(m_view->InkTankView().MetersValid());
    std::vector<int> updated;
    for (const SentCommand& sent : g_sent) {
        if (sent.command == zel::kMeterLevel) updated.push_back(sent.meter);
        EXPECT_EQ(sent.command, zel::kMeterLevel) << "no marks without bits";
    }
    // Only meters 0, 1 and 5 get a level; meters 2, 3 and 4, whose levels are unknown, get no
    // command.
    EXPECT_EQ(updated, std::vector<int>({0, 1, 5}));
    const zel::InkMeterBlock& block = m_view->InkTankView().Block();
    // 120 is held to 100, and the three unknown levels are kept in the block as 100.
    const int expected[] = {100, 50, 100, 100, 100, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(block.levels[i], expected[i]) << "ink " << i;
    EXPECT_EQ(block.head, 6) << "the number of inks travels with the levels";
    EXPECT_TRUE(Enabled(311));
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Enabled(kFirstMeter + i));
}

TEST_F(InkTankView, TheMetersKeepTheirLevelThroughAnUnknownOne) {
    Open(zel::ZEL_DLGTYPE_POPUP, 6);
    // Every level is known, so each meter takes its own value first.
    const zel::StatusRecord known = InkRecord({40, 30, 20, 10, 60, 70});
    Send(*Status(1, &known));
    // Inks 0 to 2 become unknown, and ink 2 also gets warning flag 0x1 (Bit(0x1, 2) = 0x100); inks
    // 3 to 5 repeat their earlier levels.
    const zel::StatusRecord unknown = InkRecord({253, 254, 255, 10, 60, 70}, Bit(0x1, 2));
    Send(*Status(20, &unknown));
    const int shown[] = {40, 30, 100, 10, 60, 70};  // ink 2's warning copies the block's 100
    for (int i = 0; i < 6; ++i) {
        zel::InkMeterState state;
        // Read back from the meter windows themselves, not from g_sent, so this checks what each
        // meter kept.
        ASSERT_TRUE(zel::InkMeterStateOf(Item(kFirstMeter + i), &state)) << "meter " << i;
        EXPECT_EQ(zel::InkMeterOwnLevel(state), shown[i]) << "meter " << i;
        EXPECT_EQ(state.meterNumber, i + 1);
    }
}

TEST_F(InkTankView, WarningAndErrorBitsMarkTheirMetersInTheTablesOrder) {
    Open(zel::ZEL_DLGTYPE_POPUP, 6);
    // Warning flags 0x1000, 0x20 and 0x20000; error flags 0x1, 0x2, 0x400, 0x10000, 0x800000 and
    // 0x200000, each placed in the nibble of its ink by Bit.
    const uint32_t warnings = Bit(0x1, 3) | Bit(0x2, 1) | Bit(0x2, 4);
    const uint32_t errors =
        Bit(0x1, 0) | Bit(0x2, 0) | Bit(0x4, 2) | Bit(0x1, 4) | Bit(0x8, 5) | Bit(0x2, 5);
    // Ink 2's level of 253 is unknown, so it gets no level command, yet its error mark still goes
    // out.
    const zel::StatusRecord record = InkRecord({0, 15, 253, 10, 0, 5}, warnings, errors);
    Send(*Status(2, &record));

    struct Expected {
        int meter;
        WPARAM command;
        bool withBlock;
        int markKind, markValue, level;
    };
    const Expected expected[] = {
        // The levels of the known inks.
        {0, 14, true, -1, 0, 0},
        {1, 14, true, -1, 0, 15},
        {3, 14, true, -1, 0, 10},
        {4, 14, true, -1, 0, 0},
        {5, 14, true, -1, 0, 5},
        // Warnings: every 0x2 row, then every 0x1 row.
        {1, 15, true, 0, 0, 15},
        {4, 15, true, 0, 0, 0},
        {3, 15, true, 0, 0, 10},
        // Errors: 0x2, 0x4, 0x1 (no block), 0x8. The unknown level 253 is sent as full.
        {0, 18, true, 1, 1, 0},
        {5, 18, true, 1, 1, 5},
        {2, 18, true, 1, 1, 100},
        {0, 16, false, 0, 0, 0},
        {4, 16, false, 0, 0, 0},
        {5, 18, true, 1, 0, 5},
    };
    // The count has to match exactly, so any extra or missing command fails here before the order
    // is checked.
    ASSERT_EQ(g_sent.size(), std::size(expected));
    for (size_t k = 0; k < std::size(expected); ++k) {
        const Expected& e = expected[k];
        const SentCommand& sent = g_sent[k];
        EXPECT_EQ(sent.meter, e.meter) << "command " << k;
        EXPECT_EQ(sent.command, e.command) << "command " << k;
        EXPECT_EQ(sent.withBlock, e.withBlock) << "command " << k;
        // Level commands and commands without a block have no mark to compare; for the others,
        // markKind, markValue and the marked meter's own level in the block are checked.
        if (!e.withBlock || e.command == 14) continue;
        EXPECT_EQ(sent.block.markKind, e.markKind) << "command " << k;
        EXPECT_EQ(sent.block.markValue, e.markValue) << "command " << k;
        EXPECT_EQ(sent.block.levels[e.meter], e.level) << "command " << k;
    }
}

TEST_F(InkTankView, ADisabledBandDropsTheMarksAndComesBackOnlyWithValidMeters) {
    Open(zel::ZEL_DLGTYPE_PROGRESS, 6);
    // Warning flag 0x1 on ink 0, so the band carries a mark when it is disabled.
    const zel::StatusRecord record = InkRecord({50, 50, 50, 50, 50, 50}, Bit(0x1, 0));
    Send(*Status(20, &record));
    g_sent.clear();
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_HIDEPROGRESS);  // disables the band
    // Disabling sends each meter one error display with markValue 0, clearing every mark, and
    // sends nothing else.
    ASSERT_EQ(g_sent.size(), 6u);
    for (const SentCommand& sent : g_sent) {
        EXPECT_EQ(sent.command, zel::kMeterErrorDisplay);
        EXPECT_EQ(sent.block.markValue, 0);
    }
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Enabled(kFirstMeter + i));
    // While disabled a status sends no levels and no marks.
    Send(*Status(20, &record));
    EXPECT_TRUE(g_sent.empty());

    // Without valid meters, enabling the band leaves the meters off.
    Send(*Status(1, nullptr));
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_PROGRESS);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Enabled(kFirstMeter + i));
    // The next fitting status turns them on again.
    Send(*Status(20, &record));
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Enabled(kFirstMeter + i));
}

TEST_F(InkTankView, TheCartridgeInformationButtonWaitsForTheRightModel) {
    Open(zel::ZEL_DLGTYPE_DETAIL, 6);
    // Two replies: one that fits the model's six inks and one with four inks that does not.
    const zel::StatusRecord record = InkRecord({50, 50, 50, 50, 50, 50});
    const zel::StatusRecord fewer = InkRecord({50, 50, 50, 50}, 0, 0, 4);
    struct Case {
        const char* name;
        int statusNo;
        const zel::StatusRecord* record;
        bool button, note, remaining;
    } cases[] = {
        {"ready", 1, &record, true, true, true},
        {"another model", 16, &record, false, true, true},
        {"another model, no reply", 16, nullptr, false, false, false},
        {"no reply", 1, nullptr, true, false, false},
        {"other inks", 1, &fewer, true, false, false},
        {"ready again", 1, &record, true, true, true},
    };
    // Button 30600 is always shown in the detail layout, but it is enabled only for status numbers
    // other than 16; 30602 and 30601 need a reply that fits the inks; 311 stays hidden throughout.
    for (const Case& c : cases) {
        Send(*Status(c.statusNo, c.record));
        EXPECT_TRUE(Visible(30600)) << c.name;
        EXPECT_EQ(Enabled(30600), c.button) << c.name;
        EXPECT_EQ(Enabled(30602), c.note) << c.name;
        EXPECT_EQ(Visible(30601), c.remaining) << c.name;
        EXPECT_FALSE(Visible(311)) << c.name;
    }
    // Switching to the popup layout hides all three cartridge controls and shows 311.
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_POPUP);
    for (int id : {30600, 30601, 30602}) EXPECT_FALSE(Visible(id)) << id;
    EXPECT_TRUE(Visible(311));
}

TEST_F(InkTankView, TheRemainingCountLineFillsTheDriversTextWithTheCount) {
    Open(zel::ZEL_DLGTYPE_DETAIL, 6);
    // Inks 1 and 3 carry warning flag 0x1 and are below half full at 40 and 20.
    const zel::StatusRecord low = InkRecord({80, 40, 90, 20, 100, 100}, Bit(0x1, 1) | Bit(0x1, 3));
    Send(*Status(20, &low));
    struct Case {
        int first, second;
        const wchar_t* text;
    } cases[] = {
        {150, 400, L"About 400 more pages can be printed."},
        {40, 300, L"Only about 40 more pages can be printed."},
        {0, 12, L"About 12 more pages. Replace the cartridge soon."},
        {900, 250, L"About 250 more pages with the lowest ink."},
        {900, 20, L"Only about 20 more pages with the lowest ink."},
        {900, 0, L"The lowest ink is used up (0 pages left)."},
        {-1, 20, L""},
        {150, -1, L""},
    };
    // A negative value in either argument leaves the line empty, as the last two cases show.
    for (const Case& c : cases) {
        m_view->ShowRemainingCount(c.first, c.second);
        EXPECT_EQ(TextOf(Item(30601)), c.text) << c.first << "/" << c.second;
    }
    // The first case's text is set again so the saved picture shows that line.
    m_view->ShowRemainingCount(150, 400);
    SaveBand(L"ink-view-low.png");

    // With every ink above half full there is nothing to tell.
    const zel::StatusRecord full = InkRecord({100, 100, 100, 100, 100, 100});
    Send(*Status(1, &full));
    m_view->ShowRemainingCount(150, 400);
    EXPECT_EQ(TextOf(Item(30601)), L"");
}

// Three pictures: the detail layout with every ink near full, the popup layout with error flags on
// inks 0, 2 and 4, and a status without a reply.
TEST_F(InkTankView, PicturesOfTheBand) {
    Open(zel::ZEL_DLGTYPE_DETAIL, 6);
    const zel::StatusRecord full = InkRecord({100, 95, 90, 100, 85, 100});
    Send(*Status(1, &full));
    SaveBand(L"ink-view-full.png");

    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_POPUP);
    const zel::StatusRecord empty =
        InkRecord({0, 60, 0, 70, 50, 80}, 0, Bit(0x1, 0) | Bit(0x2, 2) | Bit(0x8, 4));
    Send(*Status(2, &empty));
    SaveBand(L"ink-view-empty.png");

    Send(*Status(1, nullptr));
    SaveBand(L"ink-view-unknown.png");
}

// The sector graph over a static control of a plain window.
class SectorGraph : public ::testing::Test {
  protected:
    void SetUp() override {
        // Loaded only as a data file, so nothing in it runs and it can serve just as the source of
        // the graph's pictures.
        m_bitmaps = LoadLibraryExW((zelkit::DefaultSampleSourceFolder() + L"ZJBMP.DLL").c_str(),
                                   nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_bitmaps, nullptr);
        // A visible bordered popup at (40, 40) of 260 by 170 holds a 240 by 150 placeholder with
        // ID 31002, which Create is given to find and take over.
        m_window = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE | WS_BORDER, 40, 40,
                                   260, 170, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        m_placeholder =
            CreateWindowExW(0, L"Static", L"placeholder", WS_CHILD | WS_VISIBLE, 10, 10, 240, 150,
                            m_window, reinterpret_cast<HMENU>(31002), nullptr, nullptr);
        ASSERT_NE(m_placeholder, nullptr);
    }
    void TearDown() override {
        // The graph goes first while its parent still exists; the class can be unregistered only
        // once no graph window is left, and the bitmap library is freed last.
        m_graph.reset();
        if (m_window != nullptr) DestroyWindow(m_window);
        EXPECT_TRUE(zel::UnregisterUnusedSectorGraphClass());
        if (m_bitmaps != nullptr) FreeLibrary(m_bitmaps);
    }

    // The last argument of SetValues is passed as false; afterwards the window is raised,
    // repainted with its children and the messages pumped before only the graph window is
    // captured, so the picture and Geometry share the graph's coordinates.
    void Draw(int state, int level, int lowMark) {
        m_graph->SetValues(state, level, lowMark, false);
        SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        RedrawWindow(m_window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpMessages();
        m_picture = CaptureWindow(m_graph->Window());
        ASSERT_GT(m_picture.width, 0);
    }

    // The pixel at a point of the ellipse, a share of the radii out from the centre.
    uint32_t PixelAt(double angle, double share) const {
        // A share of 0 gives the centre and 1 the rim, so PixelAt(0, 0) reads the centre pixel
        // whatever the angle.
        const zel::SectorGeometry g = m_graph->Geometry();
        const zel::SectorPoint p =
            zel::SectorEllipsePoint(g.centre, g.radiusX * share, g.radiusY * share, angle);
        return Pixel(p.x, p.y);
    }
    uint32_t Pixel(int x, int y) const {
        // A point outside the picture gives a fixed marker value that equals none of the colours
        // below, so a stray point fails its comparison instead of reading past the pixels.
        if (x < 0 || y < 0 || x >= m_picture.width || y >= m_picture.height) return 0xDEADBEEF;
        // Pixels are stored row by row, width pixels to a row.
        return m_picture.pixels[static_cast<size_t>(y) * m_picture.width + x];
    }
    void Save(const wchar_t* name) {
        const std::wstring path = ScreenshotFolder() + name;
        ASSERT_TRUE(WritePng(path, m_picture));
        wprintf(L"screenshot: %ls\n", path.c_str());
    }

    HMODULE m_bitmaps = nullptr;
    HWND m_window = nullptr;
    HWND m_placeholder = nullptr;
    std::unique_ptr<zel::CSectorGraph> m_graph;
    WindowPicture m_picture;
};

// Colours are compared as 0xRRGGBB values, as the notes on the next lines show.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kInk = 0x00FF00;   // RGB(0, 255, 0)
constexpr uint32_t kLow = 0xFFFF00;   // RGB(255, 255, 0)
constexpr uint32_t kGrey = 0x999999;  // the alternative base colour
constexpr uint32_t kBlack = 0x000000;

TEST_F(SectorGraph, DrawsTheRemainingSectorInTheInkOrTheLowColour) {
    m_graph = std::make_unique<zel::CSectorGraph>();
    ASSERT_TRUE(m_graph->Create(m_window, 31002, WS_VISIBLE, m_bitmaps));
    wchar_t className[64] = {};
    GetClassNameW(m_graph->Window(), className, 64);
    EXPECT_STREQ(className, zel::kSectorGraphClassName);
    EXPECT_EQ(TextOf(m_graph->Window()), L"CSectorGraph");
    // Create gives the graph the placeholder's ID and hides the placeholder; the graph takes its
    // 240 by 150 client size.
    EXPECT_FALSE(IsWindowVisible(m_placeholder)) << "the graph takes the control's place";
    RECT rect;
    GetClientRect(m_graph->Window(), &rect);
    EXPECT_EQ(rect.right, 240);
    EXPECT_EQ(rect.bottom, 150);

    // Three quarters: the sector runs from the bottom over the right end to 90 (halfway up).
    Draw(2, 75, 20);
    EXPECT_EQ(PixelAt(40, 0.6), kInk) << "inside the remaining part";
    EXPECT_EQ(PixelAt(140, 0.6), kWhite) << "above the level: the base colour";
    EXPECT_EQ(PixelAt(-20, 0.5), kInk) << "below the right end, still in the window";
    EXPECT_EQ(PixelAt(240, 0.6), kWhite) << "the left half holds no ink";
    EXPECT_EQ(Pixel(3, 3), kWhite) << "outside the ellipse";
    EXPECT_EQ(PixelAt(90, 0.4), kBlack) << "the needle";
    EXPECT_EQ(PixelAt(0, 0), kBlack) << "the hub";
    Save(L"sector-graph-75.png");

    // At or below the low mark the sector turns to the low colour.
    Draw(2, 50, 50);
    EXPECT_EQ(PixelAt(-10, 0.6), kLow);
    EXPECT_EQ(PixelAt(40, 0.6), kWhite);

    // Full: the whole right half.
    Draw(3, 100, 20);
    EXPECT_EQ(PixelAt(170, 0.95), kInk);
    EXPECT_EQ(PixelAt(190, 0.95), kWhite);
    Save(L"sector-graph-low-picture.png");

    // Empty: no sector, only the needle pointing down.
    Draw(2, 0, 20);
    EXPECT_EQ(PixelAt(-20, 0.5), kWhite);
    EXPECT_EQ(PixelAt(40, 0.6), kWhite);

    // States 1 and 5 draw neither sector nor needle; other states the needle on grey.
    Draw(1, 75, 20);
    EXPECT_EQ(PixelAt(40, 0.6), kWhite);
    EXPECT_EQ(PixelAt(90, 0.4), kWhite);
    Draw(9, 75, 20);
    EXPECT_EQ(PixelAt(40, 0.6), kGrey);
    EXPECT_EQ(PixelAt(90, 0.4), kBlack);

    // Unknown: hatched, a checker of black and the base colour.
    Draw(6, 75, 20);
    // A point half the vertical radius above the centre: horizontal neighbours differ while the
    // diagonal neighbour matches, which is what a one-pixel checker gives.
    const zel::SectorGeometry g = m_graph->Geometry();
    const int x = g.centre.x;
    const int y = g.centre.y - g.radiusY / 2;
    EXPECT_NE(Pixel(x, y), Pixel(x + 1, y));
    EXPECT_EQ(Pixel(x, y), Pixel(x + 1, y + 1));
    Save(L"sector-graph-unknown.png");
}

TEST_F(SectorGraph, ShowsTheErrorPictureFromTheBitmapLibrary) {
    m_graph = std::make_unique<zel::CSectorGraph>();
    ASSERT_TRUE(m_graph->Create(m_window, 31002, WS_VISIBLE, m_bitmaps));
    // State 1 draws no picture, so the pixel at (120, 150 * 9 / 20 = 67) is taken as the base
    // colour for comparison.
    Draw(1, 0, 20);
    const uint32_t before = Pixel(120, 150 * 9 / 20);
    Draw(5, 0, 20);
    // The error picture's red disc sits right of the icon's middle, below it.
    bool red = false;
    // Searches the 16 by 16 pixels from (120, 67) for one whose red is above 180 while green and
    // blue are below 90.
    for (int dy = 0; dy < 16 && !red; ++dy) {
        for (int dx = 0; dx < 16 && !red; ++dx) {
            const uint32_t p = Pixel(120 + dx, 150 * 9 / 20 + dy);
            red = ((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
        }
    }
    EXPECT_TRUE(red) << "picture 15111 drawn";
    EXPECT_EQ(before, kWhite);
    Save(L"sector-graph-error.png");
}

TEST_F(SectorGraph, TheClassGoesWithTheLastGraph) {
    auto first = std::make_unique<zel::CSectorGraph>();
    auto second = std::make_unique<zel::CSectorGraph>();
    ASSERT_TRUE(first->Create(m_window, 31002, WS_VISIBLE, m_bitmaps));
    ASSERT_TRUE(second->Create(m_window, 31002, WS_VISIBLE, m_bitmaps));
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    HMODULE own = nullptr;
    // Finds the module that holds the graph code, where the class is registered, without taking a
    // reference to it.
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&zel::UnregisterUnusedSectorGraphClass), &own);
    first.reset();
    // The class outlives the first graph because the second still has a window.
    EXPECT_TRUE(GetClassInfoExW(own, zel::kSectorGraphClassName, &info)) << "still used";
    EXPECT_TRUE(IsWindow(second->Window()));
    // A window destroyed with its parent leaves the object without a window, not a stale one.
    DestroyWindow(m_window);
    m_window = nullptr;
    EXPECT_EQ(second->Window(), nullptr);
    second.reset();
    // Releasing the last graph unregisters the class; TearDown's unregister call then still
    // expects success with nothing left to remove.
    EXPECT_FALSE(GetClassInfoExW(own, zel::kSectorGraphClassName, &info)) << "unregistered";
}

}  // namespace
}  // namespace zeltest
