// The cartridge warnings and the dialogs a held job waits on, shown for real from the sample
// resource library for the sample driver's printer and driven through their buttons and the
// progress meter's notices.
#include <windows.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cartridge/cartridge_warning.h"
#include "cartridge/job_wait_dialog.h"
#include "cartridge/job_wait_services.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/recording_seams.h"
#include "tests/wine/window_screenshot.h"
#include "window/status_window_messages.h"

namespace {

// Walks up from this program's folder one level at a time, trying "<folder>\bin\kit\<name>" at
// each. For C:\a\b\t.exe it tries C:\a\b, then C:\a, then C:, and returns an empty string once the
// folder is used up without a match.
std::wstring KitFile(const wchar_t* name) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    while (!folder.empty()) {
        // With no backslash left, the whole folder is erased, so the next loop test ends the walk
        // instead of trying the same folder again.
        folder.erase(folder.find_last_of(L'\\') == std::wstring::npos ? 0
                                                                      : folder.find_last_of(L'\\'));
        const std::wstring candidate = folder + L"\\bin\\kit\\" + name;
        if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) return candidate;
    }
    return std::wstring();
}

// A file in this program's folder.
std::wstring BesideProgram(const wchar_t* name) {
    // Resolves to the program's own folder, keeping the trailing backslash, so the name can be
    // appended directly.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.erase(folder.find_last_of(L'\\') + 1);
    return folder + name;
}

// Polls for a visible dialog-class ("#32770") window with this exact title, 500 times at 20 ms
// each, which is about ten seconds. It returns null if none appears in that time.
HWND WaitForDialog(const wchar_t* title) {
    for (int i = 0; i < 500; ++i) {
        HWND found = FindWindowW(L"#32770", title);
        if (found != nullptr && IsWindowVisible(found)) return found;
        Sleep(20);
    }
    return nullptr;
}

// Forces every child to repaint now, then waits for the dialog's own thread to finish drawing
// before the capture is written to the screenshot folder.
void Screenshot(HWND window, const wchar_t* name) {
    // The dialog's thread draws it: give it the time a person's eye would, then take the screen.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(400);
    zeltest::WritePng(zeltest::ScreenshotFolder() + L"\\" + name, zeltest::CaptureWindow(window));
}

// Runs a dialog on a thread of its own; the test drives it from here. A dialog a failed check
// left open is ended by a quit message to its thread.
class DialogRun {
  public:
    // The worker records its thread id first, so the destructor can post WM_QUIT to it, then
    // stores the dialog's answer, and only then sets m_done. A reader that sees m_done set
    // therefore also sees the answer.
    explicit DialogRun(std::function<int()> run)
        : m_thread([this, run] {
              m_threadId = GetCurrentThreadId();
              m_answer = run();
              m_done = true;
          }) {}
    // Posts WM_QUIT every 50 ms until the run returns, so a dialog left open by a failed assertion
    // cannot block the join. While m_threadId is still 0 the worker has not started, so the loop
    // only waits.
    ~DialogRun() {
        while (m_thread.joinable() && !m_done) {
            if (m_threadId != 0) PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
            Sleep(50);
        }
        if (m_thread.joinable()) m_thread.join();
    }
    // Blocks until the dialog has returned. The join also makes the destructor skip its quit loop,
    // because the thread is no longer joinable.
    int Answer() {
        m_thread.join();
        return m_answer;
    }
    // Lets a test check that a button press did not end the dialog.
    bool Done() const { return m_done; }

  private:
    // These atomics are declared before m_thread, so they are initialised before the worker starts
    // and writes to them.
    std::atomic<int> m_answer{0};
    std::atomic<bool> m_done{false};
    std::atomic<DWORD> m_threadId{0};
    std::thread m_thread;
};

class CartridgeDialogsTest : public ::testing::Test {
  protected:
    // Both libraries are loaded before either assertion. TearDown then frees whichever one did
    // load, even when the other failed.
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        m_resources = LoadLibraryW(KitFile(L"ZJRES_EN.DLL").c_str());
        m_bitmaps = LoadLibraryW(KitFile(L"ZJBMP.DLL").c_str());
        ASSERT_NE(m_resources, nullptr);
        ASSERT_NE(m_bitmaps, nullptr);
    }
    void TearDown() override {
        if (m_bitmaps != nullptr) FreeLibrary(m_bitmaps);
        if (m_resources != nullptr) FreeLibrary(m_resources);
    }
    // A request from the fixture's loaded modules and the sample driver's names. Flags
    // {0,1,0,0,1,0} mark the second and fifth positions, which are Cyan and Light Magenta in the
    // order the line test lists.
    zel::CartridgeWarningRequest Warning() const {
        zel::CartridgeWarningRequest request;
        request.resources = m_resources;
        request.bitmaps = m_bitmaps;
        request.printerName = zelkit::kSamplePrinterName;
        request.driverName = zelkit::kSampleDriverName;
        request.modelId = zelkit::kSampleModelId;
        request.logoErrorFlags = {0, 1, 0, 0, 1, 0};
        return request;
    }
    // A held-job request for job 7 on the sample printer. The fixture's recording meter supplies
    // the wait reasons the dialogs check and receives the commands they send.
    zel::JobWaitRequest Wait(DWORD reason) {
        zel::JobWaitRequest request;
        request.reason = reason;
        request.jobId = 7;
        request.printerName = L"KAVRO ZJ5000 series";
        request.meter = &m_meter;
        request.modules.resources = m_resources;
        request.modules.bitmaps = m_bitmaps;
        return request;
    }
    HMODULE m_resources = nullptr;
    HMODULE m_bitmaps = nullptr;
    zeltest::RecordingProgressMeter m_meter;
};

// Dialogs are found by this title, so a window with a different caption would not be found.
constexpr wchar_t kWarningTitle[] = L"Non-Genuine Cartridge Detected";

struct StyleCase {
    int dialogType;
    const wchar_t* mainFace;
    LONG mainWeight;
    COLORREF mainColour;
    COLORREF background;
    const wchar_t* screenshot;
};

// Each design reads its own strings: the first a bold dark red Arial main text, the second a pale
// yellow background with Tahoma, the others the defaults with their own overrides.
TEST_F(CartridgeDialogsTest, EachWarningDesignTakesItsStyleFromTheResources) {
    // The expected colours for designs without their own colours are the current system button
    // colours, read at run time rather than fixed.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    const StyleCase cases[] = {
        {0, L"Arial", 700, RGB(0xA0, 0, 0), face, L"cartridge_warning_132.png"},
        {1, L"Tahoma", 0, text, RGB(0xFF, 0xFF, 0xE0), L"cartridge_warning_133.png"},
        {2, L"MS Sans Serif", 0, text, face, L"cartridge_warning_134.png"},
        {3, L"MS Sans Serif", 700, text, face, L"cartridge_warning_135.png"},
    };
    // Each design runs its own dialog on its own thread and is ended with the go-on button before
    // the next one starts.
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.dialogType);
        const zel::CartridgeWarningRequest request = Warning();
        DialogRun run([&] { return zel::ShowCartridgeWarning(nullptr, c.dialogType, request); });
        HWND dialog = WaitForDialog(kWarningTitle);
        ASSERT_NE(dialog, nullptr);
        // 32110 is the warning's main text. Its font is read back through WM_GETFONT and
        // GetObjectW, and a weight of 0 means the font left the weight unset.
        HWND main = GetDlgItem(dialog, 32110);
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(main, WM_GETFONT, 0, 0)), sizeof(font),
                   &font);
        EXPECT_STREQ(font.lfFaceName, c.mainFace);
        EXPECT_EQ(font.lfWeight, c.mainWeight);
        // WM_CTLCOLORSTATIC is sent with a fresh memory DC, so the text and background colours
        // read afterwards are only those the dialog procedure set on that DC.
        HDC context = CreateCompatibleDC(nullptr);
        SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                     reinterpret_cast<LPARAM>(main));
        EXPECT_EQ(GetTextColor(context), c.mainColour);
        EXPECT_EQ(GetBkColor(context), c.background);
        DeleteDC(context);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 32103))) << "no help file";
        // Control 32115 is expected to exist only in designs 2 and 3.
        EXPECT_EQ(GetDlgItem(dialog, 32115) != nullptr, c.dialogType >= 2);
        Screenshot(dialog, c.screenshot);
        PostMessageW(dialog, WM_COMMAND, 32102, 0);
        EXPECT_EQ(run.Answer(), zel::kWarningGoOn);
    }
}

// Reads the six cartridge lines, controls 32900 to 32905, in order. Blank lines come back as empty
// strings, so the comparison also checks that nothing is listed after the last flagged cartridge.
std::vector<std::wstring> CartridgeLines(HWND dialog) {
    std::vector<std::wstring> lines;
    for (int id = 32900; id <= 32905; ++id) {
        wchar_t text[260] = {};
        GetDlgItemTextW(dialog, id, text, 260);
        lines.push_back(text);
    }
    return lines;
}

// Only positions flagged 1 are listed, each as its name and the type text the driver's data file
// gives for its colour, from the top without gaps; a flagged position the driver has no type for
// is left out rather than left blank.
TEST_F(CartridgeDialogsTest, CartridgeLinesListTheFlaggedCartridgesFromTheTop) {
    struct Case {
        std::array<int, 6> flags;
        bool withoutLightCyanType;
        std::vector<std::wstring> lines;
        const wchar_t* screenshot;
    };
    // Flag value 2 is not listed, only 1. The second case drops Light Cyan because its type is
    // removed: {1,0,1,0,0,1} gives Black and Yellow, with no gap between them.
    const Case cases[] = {
        {{0, 1, 2, 0, 1, 0},
         false,
         {L"Cyan: ZJI-C50", L"Light Magenta: ZJI-LM50", L"", L"", L"", L""},
         nullptr},
        {{1, 0, 1, 0, 0, 1},
         true,
         {L"Black: ZJI-BK50", L"Yellow: ZJI-Y50", L"", L"", L"", L""},
         nullptr},
        {{1, 1, 1, 1, 1, 1},
         false,
         {L"Black: ZJI-BK50", L"Cyan: ZJI-C50", L"Light Cyan: ZJI-LC50", L"Magenta: ZJI-M50",
          L"Light Magenta: ZJI-LM50", L"Yellow: ZJI-Y50"},
         L"cartridge_warning_six_lines.png"},
    };
    const std::wstring dataFile = zeltest::InstalledDriverFolder() + L"\\ZJ5000.INI";
    std::string withoutLightCyan = zeltest::ReadFileBytes(dataFile);
    // The search includes the preceding newline, so it matches the LC key only at the start of a
    // line.
    const size_t entry = withoutLightCyan.find("\nLC=ZJI-LC50");
    ASSERT_NE(entry, std::string::npos);
    // Erases from just after that newline through the line's own newline. "LC=ZJI-LC50\n" is 12
    // characters, the distance from entry to the next newline, so the line goes away whole.
    withoutLightCyan.erase(entry + 1, withoutLightCyan.find('\n', entry + 1) - entry);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        // The data file is replaced only for the cases that ask for it. The optional holds the
        // replacement until the end of this iteration.
        std::optional<zeltest::ScopedFileContent> changed;
        if (c.withoutLightCyanType) changed.emplace(dataFile, withoutLightCyan);
        zel::CartridgeWarningRequest request = Warning();
        request.logoErrorFlags = c.flags;
        DialogRun run([&] { return zel::ShowCartridgeWarning(nullptr, 0, request); });
        HWND dialog = WaitForDialog(kWarningTitle);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CartridgeLines(dialog), c.lines);
        if (c.screenshot != nullptr) Screenshot(dialog, c.screenshot);
        // Cancel must answer kWarningStop, unlike the go-on button that the other tests press.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(run.Answer(), zel::kWarningStop);
    }
}

// Moves an installed file aside for the life of the object.
class ScopedFileAway {
  public:
    // Renames the file to "<path>.away", replacing any earlier leftover. m_moved records whether
    // that worked, so the destructor moves the file back only when it was actually moved.
    explicit ScopedFileAway(std::wstring path) : m_path(std::move(path)) {
        m_moved = MoveFileExW(m_path.c_str(), (m_path + L".away").c_str(),
                              MOVEFILE_REPLACE_EXISTING) != FALSE;
    }
    ~ScopedFileAway() {
        if (m_moved) {
            MoveFileExW((m_path + L".away").c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING);
        }
    }
    bool Moved() const { return m_moved; }

  private:
    std::wstring m_path;
    bool m_moved = false;
};

// Help shows only with parameter 1 and the design's help file in the printer's install folder;
// pressing it opens a ".chm" file in the help viewer (owned by the desktop) and any other file
// with WinHelp, and leaves the warning open.
TEST_F(CartridgeDialogsTest, HelpShowsOnlyForParameterOneWithAnInstalledFile) {
    using Kind = zeltest::ShellCall::Kind;
    // Help files are looked up in the sample's install folder. The trailing backslash lets the
    // case's file name be appended directly.
    const std::wstring folder = std::wstring(zelkit::kSampleInstallFolder) + L"\\";
    struct Case {
        int dialogType;
        int parameter;
        bool fileAway;
        bool shown;
        Kind kind;
        const wchar_t* file;
    };
    const Case cases[] = {
        {0, 0, false, false, Kind::kHtmlHelp, L"ZJCSIC.CHM"},
        {0, 1, false, true, Kind::kHtmlHelp, L"ZJCSIC.CHM"},
        {1, 1, false, true, Kind::kWinHelp, L"ZJCSIC.HLP"},
        {0, 1, true, false, Kind::kHtmlHelp, L"ZJCSIC.CHM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.dialogType << ", parameter " << c.parameter
                                        << (c.fileAway ? ", file away" : ""));
        const std::wstring file = folder + c.file;
        // The file must be present before the case starts. Otherwise the moved-away case would
        // pass without testing anything.
        ASSERT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << "installed";
        std::optional<ScopedFileAway> away;
        if (c.fileAway) {
            away.emplace(file);
            ASSERT_TRUE(away->Moved());
        }
        // A new recorder for each case, so the call count checked below holds only this case's
        // help press.
        zeltest::RecordingShellActions shell;
        zel::CartridgeWarningRequest request = Warning();
        request.dialogParameter = c.parameter;
        DialogRun run([&] { return zel::ShowCartridgeWarning(nullptr, c.dialogType, request); });
        HWND dialog = WaitForDialog(kWarningTitle);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, 32103)) != FALSE, c.shown);
        // The help command is sent even when the button is hidden. SendMessageW returns only after
        // the dialog has handled it, so the recorded calls are complete when they are read.
        SendMessageW(dialog, WM_COMMAND, 32103, 0);
        EXPECT_TRUE(IsWindow(dialog));
        const auto calls = shell.Calls();
        if (c.shown) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].kind, c.kind);
            EXPECT_EQ(calls[0].target, file);
            if (c.kind == Kind::kHtmlHelp) {
                EXPECT_EQ(calls[0].owner, GetDesktopWindow());
                EXPECT_EQ(calls[0].command, 0u) << "display topic";
            } else {
                EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_FORCEFILE));
            }
        } else {
            EXPECT_TRUE(calls.empty());
        }
        // Only the second case, design 0 with parameter 1, is pictured.
        if (c.parameter == 1 && c.dialogType == 0 && c.shown)
            Screenshot(dialog, L"cartridge_warning_help.png");
        PostMessageW(dialog, WM_COMMAND, 32102, 0);
        EXPECT_EQ(run.Answer(), zel::kWarningGoOn);
    }
}

// Stop and closing answer 2; how-to-buy opens the shop and leaves the dialog open.
TEST_F(CartridgeDialogsTest, WarningButtonsAnswerAndHowToBuyOpensTheShop) {
    // A single recorder spans both runs, so the two how-to-buy presses give the two calls counted
    // at the end.
    zeltest::RecordingShellActions shell;
    const zel::CartridgeWarningRequest request = Warning();
    for (UINT message : {static_cast<UINT>(WM_COMMAND), static_cast<UINT>(WM_CLOSE)}) {
        DialogRun run([&] { return zel::ShowCartridgeWarning(nullptr, 3, request); });
        HWND dialog = WaitForDialog(kWarningTitle);
        ASSERT_NE(dialog, nullptr);
        // How-to-buy is sent synchronously and must leave the dialog open. Cancel, or WM_CLOSE on
        // the second run, then ends it with kWarningStop.
        SendMessageW(dialog, WM_COMMAND, 32104, 0);
        EXPECT_TRUE(IsWindow(dialog));
        PostMessageW(dialog, message, message == WM_COMMAND ? IDCANCEL : 0, 0);
        EXPECT_EQ(run.Answer(), zel::kWarningStop);
    }
    const auto calls = shell.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].target, L"https://www.kavro.example/ink");
}

// A warning for a job that no longer waits ends at once; the meter's notice ends it with 16 and
// the meter's window comes back.
TEST_F(CartridgeDialogsTest, WarningFollowsTheHeldJob) {
    // A made-up handle that is only stored and compared, never used as a window, so the test can
    // see whether the meter's notice window is put back.
    HWND notice = reinterpret_cast<HWND>(0x1234);
    m_meter.SetNoticeWindow(notice);
    zel::CartridgeWarningRequest request = Warning();
    request.meter = &m_meter;
    // This call runs on the test thread with no wait reason set. It must return kWarningWaitEnded
    // without showing a dialog, or the test would block here.
    EXPECT_EQ(zel::ShowCartridgeWarning(nullptr, 0, request), zel::kWarningWaitEnded);
    EXPECT_EQ(m_meter.GetNoticeWindow(), notice);

    m_meter.SetWaitReasons(0x1);
    DialogRun run([&] { return zel::ShowCartridgeWarning(nullptr, 0, request); });
    HWND dialog = WaitForDialog(kWarningTitle);
    ASSERT_NE(dialog, nullptr);
    // While it is shown, the warning is the window the meter notifies. The status notice posted
    // next ends it, and the original notice window is restored.
    EXPECT_EQ(m_meter.GetNoticeWindow(), dialog);
    PostMessageW(dialog, zel::WM_PROGRESSIF_STATUS, 0, 0);
    EXPECT_EQ(run.Answer(), zel::kWarningWaitEnded);
    EXPECT_EQ(m_meter.GetNoticeWindow(), notice);
    m_meter.SetWaitReasons(0);
}

// Resume goes on; stop cancels the job with the scrape code.
TEST_F(CartridgeDialogsTest, ScrapeAlertAnswersResumeAndStop) {
    zel::JobWaitServices services;
    m_meter.SetWaitReasons(0x100);
    struct Case {
        int button;
        int answer;
    };
    // Both buttons run against one JobWaitServices. Resume (31310) answers 1 and stop (31311)
    // answers 2.
    for (const Case& c : {Case{31310, 1}, Case{31311, 2}}) {
        const zel::JobWaitRequest request = Wait(0x100);
        DialogRun run([&] { return services.RunScrapeReduction(request); });
        HWND dialog = WaitForDialog(L"Paper Rubbing Prevention");
        ASSERT_NE(dialog, nullptr);
        if (c.button == 31310) Screenshot(dialog, L"scrape_reduction_125.png");
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 31312)));
        PostMessageW(dialog, WM_COMMAND, c.button, 0);
        EXPECT_EQ(run.Answer(), c.answer);
    }
    // Only the stop sends a command to the meter, so exactly one is recorded, carrying the scrape
    // code 0x80000.
    ASSERT_EQ(m_meter.commands.size(), 1u);
    EXPECT_EQ(m_meter.commands[0].reason, 0x80000u);
    m_meter.SetWaitReasons(0);
}

// The front-side wait goes on without the user; the back-side wait asks, and cancelling waits
// for the meter to report the job gone.
TEST_F(CartridgeDialogsTest, DoubleSidedDialogAsksOnlyForTheBackSides) {
    zel::JobWaitServices services;
    m_meter.SetWaitReasons(0x2);
    // Reason 0x2 returns 1 synchronously on the test thread without a dialog. A dialog at this
    // point would hang the test.
    EXPECT_EQ(services.RunDoubleSided(Wait(0x2)), 1);

    m_meter.SetWaitReasons(0x4);
    {
        const zel::JobWaitRequest request = Wait(0x4);
        DialogRun run([&] { return services.RunDoubleSided(request); });
        HWND dialog = WaitForDialog(L"Double-Sided Printing");
        ASSERT_NE(dialog, nullptr);
        HMENU menu = GetSystemMenu(dialog, FALSE);
        // The close item in the system menu is greyed, so the dialog can only be left through its
        // buttons.
        EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
        EXPECT_NE(GetWindowTextLengthW(GetDlgItem(dialog, 390)), 0);
        // For left-to-right text, control 390 of the template shows the message, and no rich edit
        // window 3999 is created.
        EXPECT_EQ(GetDlgItem(dialog, 3999), nullptr) << "left-to-right text uses the template's";
        Screenshot(dialog, L"double_sided_105.png");
        PostMessageW(dialog, WM_COMMAND, 309, 0);
        EXPECT_EQ(run.Answer(), 1);
    }
    {
        const zel::JobWaitRequest request = Wait(0x4);
        DialogRun run([&] { return services.RunDoubleSided(request); });
        HWND dialog = WaitForDialog(L"Double-Sided Printing");
        ASSERT_NE(dialog, nullptr);
        // Cancel (308) is sent synchronously. It sends command 0xFFFF0000 to the meter, and the
        // dialog keeps waiting until a status notice says the job is gone, after which it answers
        // 2.
        SendMessageW(dialog, WM_COMMAND, 308, 0);
        EXPECT_FALSE(run.Done());
        ASSERT_EQ(m_meter.commands.size(), 1u);
        EXPECT_EQ(m_meter.commands[0].reason, 0xFFFF0000u);
        PostMessageW(dialog, zel::WM_PROGRESSIF_STATUS, 0, 0);
        EXPECT_EQ(run.Answer(), 2);
    }
    m_meter.SetWaitReasons(0);
}

// A text that reads right to left is shown in a rich edit window made for it ("DbSideRichEditWnd",
// 3999): right-to-left reading and right aligned, the size of 390, centred and 150 pixels from
// the top; 390 is hidden. The test library holds template 105 and a Hebrew string 4000.
TEST_F(CartridgeDialogsTest, RightToLeftTextGoesToARightToLeftRichEditWindow) {
    // ZELRTL.DLL stands in for the resource library. It holds template 105 and the right-to-left
    // string 4000 that the dialog is expected to show.
    HMODULE rightToLeft = LoadLibraryW(BesideProgram(L"ZELRTL.DLL").c_str());
    ASSERT_NE(rightToLeft, nullptr);
    wchar_t expected[1024] = {};
    ASSERT_GT(LoadStringW(rightToLeft, 4000, expected, 1024), 0);
    ASSERT_TRUE(zel::HasRightToLeftText(expected));
    zel::JobWaitServices services;
    m_meter.SetWaitReasons(0x4);
    {
        zel::JobWaitRequest request = Wait(0x4);
        request.modules.resources = rightToLeft;
        DialogRun run([&] { return services.RunDoubleSided(request); });
        HWND dialog = WaitForDialog(L"Double-Sided Printing");
        ASSERT_NE(dialog, nullptr);
        HWND text = GetDlgItem(dialog, 3999);
        ASSERT_NE(text, nullptr) << "the rich edit class exists once RichEd32.Dll is loaded";
        wchar_t className[64] = {};
        GetClassNameW(text, className, 64);
        // The class name is compared without regard to case.
        EXPECT_EQ(_wcsicmp(className, L"RichEdit"), 0) << className;
        EXPECT_NE(GetWindowLongW(text, GWL_EXSTYLE) & WS_EX_RTLREADING, 0);
        EXPECT_NE(GetWindowLongW(text, GWL_STYLE) & ES_RIGHT, 0);
        EXPECT_TRUE(IsWindowVisible(text));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 390)));
        // The class is an ANSI one: its Unicode text is read as Unicode (code page 1200).
        wchar_t shown[1024] = {};
        GETTEXTEX how{};
        how.cb = sizeof(shown);
        how.flags = GT_DEFAULT;
        how.codepage = 1200;
        SendMessageW(text, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&how),
                     reinterpret_cast<LPARAM>(shown));
        EXPECT_STREQ(shown, expected);
        RECT original{};
        RECT made{};
        RECT client{};
        GetWindowRect(GetDlgItem(dialog, 390), &original);
        GetWindowRect(text, &made);
        GetClientRect(dialog, &client);
        EXPECT_EQ(made.right - made.left, original.right - original.left);
        EXPECT_EQ(made.bottom - made.top, original.bottom - original.top);
        // The rich edit rectangle is mapped from screen to dialog client coordinates so its top
        // and margins can be compared with the client area.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&made), 2);
        EXPECT_EQ(made.top, 150);
        // Centring is checked as equal left and right margins within one pixel. For example, a
        // 300-pixel control in a 400-pixel client area should have a left of 50 and a right of
        // 350.
        EXPECT_LE(std::abs(made.left - (client.right - made.right)), 1) << "centred";
        Screenshot(dialog, L"double-sides-rtl.png");
        PostMessageW(dialog, WM_COMMAND, 309, 0);
        EXPECT_EQ(run.Answer(), 1);
    }
    m_meter.SetWaitReasons(0);
    // The library is freed only after the block above, where DialogRun has already ended the
    // dialog that loaded resources from it.
    FreeLibrary(rightToLeft);
}

// The first string is Latin text with one Hebrew letter and must count. The last, with an accented
// Latin letter and a CJK ideograph, must not.
TEST(RightToLeftText, IsFoundInHebrewAndArabicOnly) {
    EXPECT_TRUE(zel::HasRightToLeftText(L"abc \x05D0"));
    EXPECT_TRUE(zel::HasRightToLeftText(L"\x0627"));
    EXPECT_FALSE(zel::HasRightToLeftText(L"Double-sided \x00E9\x4E00"));
}

}  // namespace
