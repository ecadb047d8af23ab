// The status window's view container on the real template 102: which controls each layout shows
// and enables, the window's height from the shown bands, the caption and the system menu, the
// buttons a status offers in each layout, and the texts filled from status objects. Saves a
// picture of each layout for reviewers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/registry_key.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "status/status_tables.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/window_screenshot.h"
#include "window/dialog_types.h"
#include "window/dialog_view.h"
#include "window/meter_window_classes.h"

namespace zeltest {
namespace {

// Dialog resource id of the status window template in the resource library.
constexpr int kStatusTemplate = 102;
// Per-test key under HKEY_CURRENT_USER, given to the view as the printer key; SetUp writes
// DisplayTips there and TearDown deletes the key.
constexpr wchar_t kPrinterKey[] = L"Software\\zeltest\\DialogView";
constexpr wchar_t kTitle[] = L"KAVRO Status Monitor";

// Lets the plain dialog procedure forward drawing to the current view. Open sets it and TearDown
// clears it before the view is destroyed.
zel::CDialogView* g_view = nullptr;

// What the controller's dialog procedure does that shows here: owner-drawn buttons go to the
// view.
INT_PTR CALLBACK TestDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return TRUE;
    // WM_DRAWITEM can arrive inside CreateDialogParamW, before any view exists, hence the null
    // check; the template dialog made by MeasureTemplateBands is one such case.
    if (message == WM_DRAWITEM && g_view != nullptr) {
        g_view->OnDrawItem(static_cast<UINT>(wParam),
                           reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    return FALSE;
}

// Five rounds of draining the queue, with 20 ms pauses, give posted paint and draw messages time
// to run before a capture.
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

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    // Longer texts are cut at 511 characters plus the terminator.
    GetWindowTextW(window, text, 512);
    return text;
}

// A status object as the status info makes it, for one row of the status table.
std::unique_ptr<zel::CPrinterStatus> Status(int statusNo, bool ready = false,
                                            const zel::StatusRecord* record = nullptr,
                                            DWORD troubleType = zel::kTroubleNone) {
    // Status 1000 is looked up in table 0 and all others in table 1; a negative index means the
    // number is not in that table, which the EXPECT reports.
    const int index = zel::SearchStatusInfo(statusNo == 1000 ? 0 : 1, statusNo);
    EXPECT_GE(index, 0) << statusNo;
    zel::StatusClassInfo info;
    info.pStatusBuff = record;
    info.row = zel::kStatusInfoTable[index];
    info.pictureSet = zel::FindPictureSet(info.row.pictureSet);
    info.dwType = troubleType;
    // The record may be null for statuses that need no ink reply; ready and the trouble type go
    // straight into the object.
    return std::make_unique<zel::CPrinterStatus>(info, ready);
}

zel::CProgressInfo Progress(DWORD done, DWORD total) {
    zel::CProgressInfo progress;
    progress.valid = true;
    progress.record.dwJobId = 7;
    progress.record.dwParam = 1;
    wcscpy(progress.record.szDocument, L"Holiday photos.pdf");
    wcscpy(progress.record.mediaType, L"Plain Paper");
    wcscpy(progress.record.paperSize, L"A4");
    progress.record.propertyCodes[0] = 1;
    progress.record.currentSheet = 2;
    progress.record.sheetCount = 5;
    progress.record.progressDone = done;
    progress.record.progressTotal = total;
    progress.record.remainingTimeValid = 1;
    progress.record.remainingSeconds = 200;
    return progress;
}

// Fixture: SetUp loads the resource library, acquires the meter window classes and measures the
// template's bands. Open then builds the view on a fresh dialog, and TearDown undoes these steps
// in reverse.
class DialogView : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { EnsureSampleDriver(); }

    void SetUp() override {
        m_module = LoadLibraryW((zelkit::DefaultSampleSourceFolder() + L"ZJRES_EN.DLL").c_str());
        ASSERT_NE(m_module, nullptr);
        // The classes must be acquired before any template is created, since the template's
        // controls use them.
        ASSERT_TRUE(zel::AcquireMeterWindowClasses(m_module));
        zel::RegistryKey key(HKEY_CURRENT_USER, kPrinterKey, true, KEY_ALL_ACCESS);
        // DisplayTips 1 gives the full tip band by default; TipsOffShortenTheTipBand writes 0
        // before calling Open.
        ASSERT_TRUE(key.SetDword(L"DisplayTips", 1));
        m_names.printerName = zelkit::kSamplePrinterName;
        m_names.portName = L"FILE:";
        m_names.printerKey = kPrinterKey;
        m_names.modelId = zelkit::kSampleModelId;
        MeasureTemplateBands();
    }
    void TearDown() override {
        if (m_dialog != nullptr) {
            // End runs while the dialog still exists; the view itself is released only after the
            // window is gone.
            m_view->End();
            DestroyWindow(m_dialog);
        }
        g_view = nullptr;
        m_view.reset();
        zel::ReleaseMeterWindowClasses();
        // Checks that, after the release, no class is still in use, so unregistering succeeds.
        EXPECT_TRUE(zel::UnregisterUnusedMeterWindowClasses());
        FreeLibrary(m_module);
        RegDeleteKeyW(HKEY_CURRENT_USER, kPrinterKey);
    }

    HWND CreateTemplate() {
        return CreateDialogParamW(m_module, MAKEINTRESOURCEW(kStatusTemplate), nullptr,
                                  TestDialogProc, 0);
    }

    // The bands' heights as the template draws them, read from a dialog nobody moved.
    void MeasureTemplateBands() {
        // A fresh dialog that no view has touched, so the control positions are the template's
        // own.
        HWND dialog = CreateTemplate();
        ASSERT_NE(dialog, nullptr);
        auto top = [dialog](int id) {
            RECT rect;
            GetWindowRect(GetDlgItem(dialog, id), &rect);
            // The two points of the rectangle go from screen to dialog client coordinates.
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
            return static_cast<int>(rect.top);
        };
        RECT client;
        GetClientRect(dialog, &client);
        // Each band's height is the difference between the tops of the controls that open
        // consecutive bands. If 380 starts at 10 and 385 at 40, the message band is 10 and the
        // support band 30; the progress band runs from 382 to the client bottom.
        m_message = top(380);
        m_support = top(385) - top(380);
        m_ink = top(381) - top(385);
        m_detailInk = top(30603) - top(385);
        m_buttons = top(379) - top(381);
        m_tips = top(382) - top(379);
        m_tipsOff = top(318) - top(379);
        m_progress = client.bottom - top(382);
        DestroyWindow(dialog);
    }

    void Open(const std::wstring& printerName = zelkit::kSamplePrinterName) {
        // Set before Initialize, which receives m_names.
        m_names.printerName = printerName;
        m_dialog = CreateTemplate();
        ASSERT_NE(m_dialog, nullptr);
        m_view = std::make_unique<zel::CDialogView>();
        g_view = m_view.get();
        // Buy-ink is offered before Initialize, while support is set after it.
        m_view->SetBuyInkOffered(true);
        ASSERT_TRUE(m_view->Initialize(m_dialog, zel::WindowModules{m_module, nullptr}, m_names));
        m_view->SetSupportAvailable(true, true);
        m_view->ShowViewWindow(true);
    }

    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
    // Reads the style bit instead of IsWindowVisible, so a control still counts as shown while the
    // dialog itself is hidden in layout 4.
    bool Visible(int id) const { return (GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    RECT RectOf(int id) const {
        RECT rect;
        GetWindowRect(Item(id), &rect);
        MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    // GetSystemMenu with FALSE returns the window's current system menu without resetting it.
    bool MenuGrayed(UINT command) const {
        return (GetMenuState(GetSystemMenu(m_dialog, FALSE), command, MF_BYCOMMAND) & MF_GRAYED) !=
               0;
    }
    int WindowHeight() const {
        RECT rect;
        GetWindowRect(m_dialog, &rect);
        return rect.bottom - rect.top;
    }
    // Outer height minus client height for a dialog frame: two frame edges plus the caption.
    // Expected window heights are the band sum plus this.
    static int FrameAndCaption() {
        return 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    }

    void SaveScreenshot(const wchar_t* name) {
        // Raises and shows the dialog without moving or resizing it, so the capture works even in
        // layout 4, which hides the window.
        SetWindowPos(m_dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        UpdateWindow(m_dialog);
        PumpMessages();
        const WindowPicture picture = CaptureWindow(m_dialog);
        ASSERT_GT(picture.width, 0);
        const std::wstring path = ScreenshotFolder() + name;
        ASSERT_TRUE(WritePng(path, picture));
        wprintf(L"screenshot: %ls\n", path.c_str());
    }

    // Every shown control lies inside the client area, so nothing is cut off.
    void ExpectShownControlsInside(int layout) const {
        RECT client;
        GetClientRect(m_dialog, &client);
        for (HWND child = GetWindow(m_dialog, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            // Hidden controls are skipped; only shown ones must fit.
            if ((GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) == 0) continue;
            RECT rect;
            GetWindowRect(child, &rect);
            MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&rect), 2);
            EXPECT_TRUE(rect.top >= 0 && rect.bottom <= client.bottom && rect.left >= 0 &&
                        rect.right <= client.right)
                << "layout " << layout << ": control " << GetDlgCtrlID(child) << " at " << rect.top
                << ".." << rect.bottom << " outside 0.." << client.bottom;
        }
    }

    HMODULE m_module = nullptr;
    HWND m_dialog = nullptr;
    std::unique_ptr<zel::CDialogView> m_view;
    zel::ViewNames m_names;
    // Band heights in client pixels, filled by MeasureTemplateBands.
    int m_message = 0, m_support = 0, m_ink = 0, m_detailInk = 0, m_buttons = 0, m_tips = 0,
        m_tipsOff = 0, m_progress = 0;
};

// The controls of each band as the layouts show them (detail-only and pop-up-only ones apart).
const std::vector<int> kMessageControls = {377, 384, 210, 212};
const std::vector<int> kInkControls = {311, 390, 391, 392, 393, 394, 395,
                                       359, 360, 361, 362, 363, 364};
// Ink controls that only the detail layout shows.
const std::vector<int> kInkDetailControls = {30600, 30601, 30602};
const std::vector<int> kButtonControls = {IDOK, 325, 388, 410};
const std::vector<int> kTipControls = {317, 318, 319, 320};
const std::vector<int> kProgressControls = {378, 304, 300, 301, 306, 302, 305, 308, 309, 389};
// Controls that appear only when a status or command asks for them; none of the four layouts in
// the first test shows them.
const std::vector<int> kCommandOnly = {310, 411, 91, 215, 241};

// One layout's expectation: which controls are shown and whether they are enabled.
struct LayoutCase {
    int layout;
    const wchar_t* picture;
    std::set<int> shown;
    bool enabled;  // the shown controls are enabled (layout 4 keeps them disabled)
};

std::set<int> Join(std::initializer_list<std::vector<int>> lists) {
    std::set<int> all;
    for (const auto& list : lists) all.insert(list.begin(), list.end());
    return all;
}

TEST_F(DialogView, EachLayoutShowsItsBandsStackedAndSizesTheWindowToThem) {
    Open();
    // Paper out while printing: "Cancel Printing" with "Resume". The reply tells the model's
    // six inks, so the ink band shows all it has.
    m_view->SetInkCount(6);
    zel::StatusRecord record;
    std::memset(&record, 0, sizeof(record));
    record.InkCount = 6;
    // With six inks the levels run 100, 90, 80, 70, 60, 50, each paired with the code at the same
    // position.
    const uint16_t codes[] = {1, 3, 6, 4, 7, 5};
    for (int i = 0; i < 6; ++i) {
        record.Ink[i] = static_cast<uint8_t>(100 - 10 * i);
        record.InkCode[i] = codes[i];
    }
    const auto status = Status(5, false, &record);
    const zel::CProgressInfo progress = Progress(40, 100);
    m_view->SetViewStatus(*status, progress);

    // Pop-up adds 307 and 386 to the message, ink and button bands. Detail adds the detail ink
    // controls and 386 but drops 311. Both progress layouts show ink, tips, progress and 386, with
    // no message or button band.
    std::set<int> popup = Join({kMessageControls, kInkControls, kButtonControls});
    popup.insert({307, 386});
    std::set<int> detail =
        Join({kMessageControls, kInkControls, kInkDetailControls, kButtonControls});
    detail.insert(386);
    detail.erase(311);
    std::set<int> progressShown = Join({kInkControls, kTipControls, kProgressControls});
    progressShown.insert(386);
    const LayoutCase cases[] = {
        {zel::ZEL_DLGTYPE_POPUP, L"status-window-layout-1-popup.png", popup, true},
        {zel::ZEL_DLGTYPE_DETAIL, L"status-window-layout-2-detail.png", detail, true},
        {zel::ZEL_DLGTYPE_PROGRESS, L"status-window-layout-3-progress.png", progressShown, true},
        {zel::ZEL_DLGTYPE_HIDEPROGRESS, L"status-window-layout-4-hidden-progress.png",
         progressShown, false},
    };
    // Indexed by layout minus 1 in the order popup, detail, progress, hidden progress. Both
    // progress layouts have the same height.
    const int heights[] = {
        m_message + m_support + m_ink + m_buttons, m_message + m_support + m_detailInk + m_buttons,
        m_support + m_ink + m_tips + m_progress, m_support + m_ink + m_tips + m_progress};
    const std::set<int> all = Join({kMessageControls,
                                    kInkControls,
                                    kInkDetailControls,
                                    kButtonControls,
                                    kTipControls,
                                    kProgressControls,
                                    kCommandOnly,
                                    {307, 386}});
    // ChangeDialogType returns the previous layout, so the first change returns 0.
    int previous = 0;
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(m_view->ChangeDialogType(c.layout), previous);
        previous = c.layout;
        m_view->SetViewStatus(*status, progress);
        for (int id : all) {
            const bool shown = c.shown.count(id) != 0;
            EXPECT_EQ(Visible(id), shown) << "layout " << c.layout << ", control " << id;
            if (shown) {
                EXPECT_EQ(Enabled(id), c.enabled) << "layout " << c.layout << ", control " << id;
            }
        }
        // For the pop-up: message + support + ink + buttons + frame and caption.
        EXPECT_EQ(WindowHeight(), heights[c.layout - 1] + FrameAndCaption())
            << "layout " << c.layout;
        EXPECT_EQ(m_view->Height(), WindowHeight());
        ExpectShownControlsInside(c.layout);
        if (c.layout == zel::ZEL_DLGTYPE_POPUP) {
            // In the pop-up, text 212 ends above 307; in the detail layout it reaches past 307's
            // top.
            EXPECT_LE(RectOf(212).bottom, RectOf(307).top) << "the document name stays clear";
        } else if (c.layout == zel::ZEL_DLGTYPE_DETAIL) {
            EXPECT_GT(RectOf(212).bottom, RectOf(307).top) << "the detail takes its room";
        }
        // Only layout 4 hides the window. Minimize is grayed in layouts 1 and 2, and the minimize
        // box is present only in layouts 3 and 4.
        EXPECT_EQ(IsWindowVisible(m_dialog) != FALSE, c.layout != zel::ZEL_DLGTYPE_HIDEPROGRESS);
        EXPECT_EQ(MenuGrayed(SC_MINIMIZE), c.layout <= zel::ZEL_DLGTYPE_DETAIL);
        EXPECT_EQ((GetWindowLongW(m_dialog, GWL_STYLE) & WS_MINIMIZEBOX) != 0,
                  c.layout >= zel::ZEL_DLGTYPE_PROGRESS);
        SaveScreenshot(c.picture);
        // Hides the window again after the capture showed it, so layout 4 ends hidden.
        if (c.layout == zel::ZEL_DLGTYPE_HIDEPROGRESS) ShowWindow(m_dialog, SW_HIDE);
    }
}

TEST_F(DialogView, TipsOffShortenTheTipBand) {
    zel::RegistryKey key(HKEY_CURRENT_USER, kPrinterKey, false, KEY_ALL_ACCESS);
    // Written before Open so that Initialize reads tips off.
    ASSERT_TRUE(key.SetDword(L"DisplayTips", 0));
    Open();
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_PROGRESS);
    EXPECT_FALSE(m_view->TipsOn());
    // The tips-off band runs from 379 to 318 instead of 379 to 382.
    EXPECT_EQ(WindowHeight(), m_support + m_ink + m_tipsOff + m_progress + FrameAndCaption());
    EXPECT_TRUE(Visible(317));
    for (int id : {318, 319, 320}) EXPECT_FALSE(Visible(id)) << id;
    ExpectShownControlsInside(3);

    m_view->SetTipsOn(true);
    // Tips turn on, but the height changes only once ChangeDialogSize recomputes it.
    m_view->ChangeDialogSize();
    EXPECT_EQ(WindowHeight(), m_support + m_ink + m_tips + m_progress + FrameAndCaption());
    for (int id : {317, 318, 319, 320}) EXPECT_TRUE(Visible(id)) << id;
    EXPECT_EQ(TextOf(Item(318)), L"Use genuine KAVRO ink cartridges for the best print quality.");
}

TEST_F(DialogView, CaptionsAndTheCloseCommand) {
    Open();
    m_view->SetViewStatus(*Status(1), zel::CProgressInfo{});
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_POPUP);
    // The pop-up caption is the title, " : ", then the model's display name.
    EXPECT_EQ(TextOf(m_dialog), std::wstring(kTitle) + L" : KAVRO ZJ5000 series");
    EXPECT_FALSE(MenuGrayed(SC_CLOSE)) << "button set 1600 may be closed";

    m_view->SetViewStatus(*Status(5), zel::CProgressInfo{});
    EXPECT_EQ(m_view->ButtonSet(), 1606);
    EXPECT_EQ(m_view->SubButton(), 1608);
    EXPECT_TRUE(MenuGrayed(SC_CLOSE)) << "an action is offered";
    EXPECT_EQ(TextOf(Item(IDOK)), L"&Cancel Printing");
    EXPECT_EQ(TextOf(Item(325)), L"&Resume");
    EXPECT_EQ(GetFocus(), Item(325)) << "the pop-up offers the status's own action first";

    // The same layout again changes nothing, not even the caption.
    SetWindowTextW(m_dialog, L"unchanged");
    EXPECT_EQ(m_view->ChangeDialogType(zel::ZEL_DLGTYPE_POPUP), zel::ZEL_DLGTYPE_POPUP);
    EXPECT_EQ(TextOf(m_dialog), L"unchanged");

    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_PROGRESS);
    // The progress layouts use the model name, " - ", then the port, with no title.
    EXPECT_EQ(TextOf(m_dialog), L"KAVRO ZJ5000 series - FILE:");
    EXPECT_TRUE(MenuGrayed(SC_CLOSE));

    // Minimized while printing: the job's share before the title.
    ShowWindow(m_dialog, SW_MINIMIZE);
    m_view->SetViewStatus(*Status(11), Progress(40, 100));
    // 40 done of 100 gives 40 * 100 / 100 = 40, shown as "(40%)" before the caption.
    EXPECT_EQ(TextOf(m_dialog), L"(40%) KAVRO ZJ5000 series - FILE:");
    m_view->SetViewStatus(*Status(11), Progress(40, 0));
    // With a total of 0, the earlier caption stays.
    EXPECT_EQ(TextOf(m_dialog), L"(40%) KAVRO ZJ5000 series - FILE:") << "no total, no change";
}

TEST_F(DialogView, ThePortStandsForAPrinterWithoutName) {
    Open(L"");
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_DETAIL);
    // With no printer name, the port takes the name's place in both caption forms.
    EXPECT_EQ(TextOf(m_dialog), std::wstring(kTitle) + L" : FILE:");
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_PROGRESS);
    EXPECT_EQ(TextOf(m_dialog), L"FILE:");
}

TEST_F(DialogView, TheDetailLayoutNeverAsksToStopByItself) {
    struct ButtonCase {
        int layout;
        int statusNo;
        bool ready;
        int buttonSet;
    };
    // The same status can get different button sets: 18 gives 1612 in the pop-up but 1600 in the
    // detail layout. Status 34 in the detail layout gives 1600 when ready and 1606 when not.
    const ButtonCase cases[] = {
        {zel::ZEL_DLGTYPE_POPUP, 18, false, 1612},  {zel::ZEL_DLGTYPE_DETAIL, 18, false, 1600},
        {zel::ZEL_DLGTYPE_POPUP, 14, false, 1601},  {zel::ZEL_DLGTYPE_DETAIL, 14, false, 1600},
        {zel::ZEL_DLGTYPE_DETAIL, 34, false, 1606}, {zel::ZEL_DLGTYPE_DETAIL, 34, true, 1600},
        {zel::ZEL_DLGTYPE_POPUP, 34, true, 1606},
    };
    Open();
    for (const ButtonCase& c : cases) {
        m_view->ChangeDialogType(c.layout);
        m_view->SetViewStatus(*Status(c.statusNo, c.ready), zel::CProgressInfo{});
        EXPECT_EQ(m_view->ButtonSet(), c.buttonSet)
            << "layout " << c.layout << ", status " << c.statusNo << ", ready " << c.ready;
        EXPECT_EQ(MenuGrayed(SC_CLOSE), c.buttonSet != 1600) << c.statusNo;
    }
    // Turning to the detail layout drops the pop-up's lone close button set.
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_POPUP);
    m_view->SetViewStatus(*Status(14), zel::CProgressInfo{});
    // Changing the layout alone recomputes the button set and moves the focus to Close.
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_DETAIL);
    EXPECT_EQ(m_view->ButtonSet(), 1600);
    EXPECT_EQ(TextOf(Item(IDOK)), L"&Close");
    EXPECT_EQ(GetFocus(), Item(IDOK));
}

TEST_F(DialogView, TextsComeFromTheStatusAndTheJob) {
    Open();
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_DETAIL);

    // Black empty and magenta unknown: the sample driver names both cartridges.
    zel::StatusRecord record;
    std::memset(&record, 0, sizeof(record));
    record.InkCount = 6;
    // Level 0 for the first ink and 255 for the fourth; the expected text names Black and Magenta.
    const uint8_t levels[] = {0, 50, 50, 255, 50, 50};
    const uint16_t codes[] = {1, 3, 6, 4, 7, 5};
    for (int i = 0; i < 6; ++i) {
        record.Ink[i] = levels[i];
        record.InkCode[i] = codes[i];
    }
    record.InkCodeCount = 6;
    // The library derives the state bits, so the view gets them as the real status path would.
    record.InkStateBits = zel::ComputeInkStateBits(record, 6);
    m_view->SetViewStatus(*Status(2, false, &record), zel::CProgressInfo{});
    EXPECT_EQ(TextOf(Item(384)), L"Ink out");
    EXPECT_EQ(TextOf(Item(212)),
              L"The following ink has run out. Replace the cartridge to go on printing.\r\n"
              L"Black: ZJI-BK50\r\nMagenta: ZJI-M50\r\n");
    SaveScreenshot(L"status-window-layout-2-ink-out.png");

    // A paper jam offers troubleshooting; its detail is a plain text.
    m_view->SetViewStatus(*Status(6, false, nullptr, zel::kTroubleHelpText), zel::CProgressInfo{});
    EXPECT_EQ(TextOf(Item(212)),
              L"Paper is jammed in the printer. Click Eject Paper. If the paper "
              L"stays, open the cover and remove it carefully.");
    EXPECT_TRUE(Visible(215));
    EXPECT_TRUE(Visible(241));
    EXPECT_TRUE(Enabled(215));

    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_PROGRESS);
    zel::CProgressInfo progress = Progress(40, 100);
    m_view->SetViewStatus(*Status(11), progress);
    EXPECT_EQ(TextOf(Item(300)), L"Holiday photos.pdf");
    EXPECT_EQ(TextOf(Item(301)), L"Page 2 of 5");
    EXPECT_EQ(TextOf(Item(306)), L"Media type : Plain Paper\r\nPaper size : A4\r\n");
    // 200 seconds reads "About 3 min", while 45 seconds reads "About 45 s".
    EXPECT_EQ(TextOf(Item(302)), L"About 3 min remaining");
    EXPECT_EQ(m_view->ProgressView().ProgressBar().Pos(), 40);
    EXPECT_EQ(m_view->ProgressView().ProgressBar().Maximum(), 100);
    EXPECT_EQ(TextOf(Item(309)), L"&Pause");

    progress.record.remainingSeconds = 45;
    // With this job status set, the pause button's text turns to Resume.
    progress.record.dwJobStatus = 0x10;
    m_view->SetViewStatus(*Status(11), progress);
    EXPECT_EQ(TextOf(Item(302)), L"About 45 s remaining");
    EXPECT_EQ(TextOf(Item(309)), L"Res&ume");

    SaveScreenshot(L"status-window-layout-3-paused.png");

    // The pop-up actions switch single controls; the stop button comes back with a new job.
    m_view->SetProgressControlState(308, 254);
    EXPECT_TRUE(Visible(308));
    EXPECT_FALSE(Enabled(308));
    m_view->SetProgressControlState(310, 255);
    EXPECT_TRUE(Visible(310));
    // A new job id re-enables the stop button that was disabled above.
    progress.record.dwJobId = 8;
    m_view->SetViewStatus(*Status(11), progress);
    EXPECT_TRUE(Enabled(308));
}

}  // namespace
}  // namespace zeltest
