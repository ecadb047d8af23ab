// The status window's ways out to the host program and to its version dialog: the entry-dialog
// guard, the start of ZLRUN.EXE for the tray icon's entry dialog, and the version dialog run
// inside its owner's loop. Draws dialogs, so it runs under a virtual X display.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "foundation/program_start.h"
#include "foundation/registry_key.h"
#include "kit/hostprogram/host_options.h"
#include "foundation/registry_layout.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "prefs/entry_icon_dlg_check.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/window_screenshot.h"
#include "window/dialog_base.h"
#include "window/tray_entry_start.h"
#include "window/version_dialog.h"
#include "window/version_dialog_text.h"

namespace {

using zelkit::kSampleDriverName;
using zelkit::kSampleModelId;
using zelkit::kSamplePrinterName;

// Printer key the tray-start tests write TrayIconEnable under; TearDown removes it by deleting the
// HostEntryPrinter tree from its parent key.
constexpr wchar_t kPrinterKey[] = L"Software\\KAVRO\\ZEL3\\Test\\HostEntryPrinter";
// Port handed to StartTrayIconEntryIfWanted along with the sample driver's printer, driver and
// model names.
constexpr wchar_t kPort[] = L"FILE:";

// The process id in the name keeps test processes running side by side from sharing one log; SetUp
// hands this path to the host program through ZEL_HOST_LOG.
std::wstring HostLogPath() {
    return zeltest::TempFolder() + L"zeltest-host-" + std::to_wstring(GetCurrentProcessId()) +
           L".log";
}

// The parameter files in the temporary folder.
std::set<std::wstring> ParameterFiles() {
    // Holds bare names from cFileName, not full paths, and a set makes the before/after comparison
    // ignore the order the search returns.
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((zeltest::TempFolder() + L"ZL_*.tmp").c_str(), &found);
    // No match gives an empty set, not a failure, so a snapshot taken before any start may be
    // empty.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.insert(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// What the host program logged, once it logged a line holding the mark (or after 20 s).
std::string WaitForHostLog(const std::string& mark) {
    std::string log;
    // 200 reads 100 ms apart make the 20 s limit; the last read is returned even without the mark,
    // so a failing EXPECT prints whatever the host did log.
    for (int i = 0; i < 200; ++i) {
        log = zeltest::ReadFileBytes(HostLogPath());
        if (log.find(mark) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return log;
}

// Keeps only the low byte of each wide character, which suits the ASCII paths and names compared
// against the host log here.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(EntryIconDlgCheck, FollowsTheMutexOfThePrinter) {
    const std::wstring printer = L"Entry check printer";
    // The mutex name is the fixed prefix followed by the printer name unchanged.
    EXPECT_EQ(zel::EntryIconDlgMutexName(printer), L"ENTRY_ICON_DLG_MUOBJNAME_Entry check printer");
    // No dialog has claimed this printer yet, so the check reports none open.
    EXPECT_FALSE(zel::MultiEntryIconDlgCheck(printer));
    HANDLE mutex = zel::CreateEntryIconDlgMutex(printer);
    ASSERT_NE(mutex, nullptr);
    EXPECT_TRUE(zel::MultiEntryIconDlgCheck(printer));
    // While the first handle is open, a second create for the same printer answers null.
    EXPECT_EQ(zel::CreateEntryIconDlgMutex(printer), nullptr) << "a second dialog for the printer";
    // The mark is per printer: another name is not affected.
    EXPECT_FALSE(zel::MultiEntryIconDlgCheck(L"Another printer"));
    CloseHandle(mutex);
    // Closing the only handle removes the named mutex, so the check goes false again.
    EXPECT_FALSE(zel::MultiEntryIconDlgCheck(printer));
    // An empty printer name is never reported as open and cannot be claimed.
    EXPECT_FALSE(zel::MultiEntryIconDlgCheck(L""));
    EXPECT_EQ(zel::CreateEntryIconDlgMutex(L""), nullptr);
}

// SetUp clears each condition under which StartTrayIconEntryIfWanted declines: it enables the tray
// icon in the test key and removes any Run value for the sample printer, so Start returns true
// unless a test sets a condition itself.
class TrayEntryStart : public ::testing::Test {
  protected:
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        DeleteFileW(HostLogPath().c_str());
        // The started host program writes its log to this path; TearDown unsets the variable
        // again.
        SetEnvironmentVariableW(L"ZEL_HOST_LOG", HostLogPath().c_str());
        SetTrayIconEnable(1);
        // A Run value left by another run would make Start decline, as
        // LeavesThePrinterAloneWhenNoEntryIsWanted shows.
        RemoveRunValue();
    }
    void TearDown() override {
        RemoveRunValue();
        zel::RegistryKey(HKEY_CURRENT_USER, L"Software\\KAVRO\\ZEL3\\Test", false, KEY_ALL_ACCESS)
            .DeleteKeyTree(L"HostEntryPrinter");
        SetEnvironmentVariableW(L"ZEL_HOST_LOG", nullptr);
        DeleteFileW(HostLogPath().c_str());
    }
    // An ASSERT in a void helper returns from the helper only; the calling test goes on but is
    // marked failed.
    static void SetTrayIconEnable(DWORD value) {
        zel::RegistryKey key(HKEY_CURRENT_USER, kPrinterKey, true);
        ASSERT_TRUE(key.SetDword(zel::layout::kTrayIconEnable, value));
    }
    static void RemoveRunValue() {
        zel::RegistryKey run(HKEY_CURRENT_USER, zel::layout::kRunKey, true);
        // The result is ignored: when the value is absent the call simply fails.
        RegDeleteValueW(run.Handle(), kSamplePrinterName);
    }
    // True when the host program was started for the entry dialog; each false case in
    // LeavesThePrinterAloneWhenNoEntryIsWanted is one condition that stops it.
    static bool Start() {
        return zel::StartTrayIconEntryIfWanted(kPrinterKey, kSamplePrinterName, kPort,
                                               kSampleDriverName, kSampleModelId);
    }
};

TEST_F(TrayEntryStart, StartsTheHostProgramWithTheEntryDialogRequest) {
    // Taken before the start so that files left by earlier runs are not counted as new.
    const auto before = ParameterFiles();
    ASSERT_TRUE(Start());
    const std::string log = WaitForHostLog("entry dialog:");
    const std::string program =
        "command line: \"" + Narrow(zelkit::kSampleInstallFolder) + "\\ZLRUN.EXE\" /FU \"";
    EXPECT_NE(log.find(program), std::string::npos) << log;
    EXPECT_NE(log.find(".tmp\"\n"), std::string::npos) << log;
    // The host logs the file's newline as the two characters \n; 19 is the length of "KAVRO ZJ5000
    // series" (5 + 1 + 6 + 1 + 6).
    EXPECT_NE(log.find("parameter file: /TD\\n/P19 \"KAVRO ZJ5000 series\"\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("entry dialog: KAVRO ZJ5000 series\n"), std::string::npos) << log;
    // The host program deleted the file it was given.
    EXPECT_EQ(ParameterFiles(), before);
}

// Each block below sets exactly one condition and checks that Start declines for it alone.
TEST_F(TrayEntryStart, LeavesThePrinterAloneWhenNoEntryIsWanted) {
    {
        zel::RegistryKey run(HKEY_CURRENT_USER, zel::layout::kRunKey, true);
        // The key closes at the brace; the Run value is removed afterwards so only the next
        // condition applies.
        ASSERT_TRUE(run.SetString(kSamplePrinterName, L"\"C:\\tray.exe\" /FU \"x\""));
        EXPECT_FALSE(Start()) << "the Run key starts the tray program already";
    }
    RemoveRunValue();
    // Holding the printer's entry-dialog mutex makes Start see an open dialog.
    HANDLE mutex = zel::CreateEntryIconDlgMutex(kSamplePrinterName);
    ASSERT_NE(mutex, nullptr);
    EXPECT_FALSE(Start()) << "an entry dialog is open";
    // Released before the next case so that only TrayIconEnable differs.
    CloseHandle(mutex);
    SetTrayIconEnable(0);
    EXPECT_FALSE(Start()) << "no tray icon wanted";
    // A printer key the fixture never creates.
    EXPECT_FALSE(zel::StartTrayIconEntryIfWanted(L"Software\\KAVRO\\ZEL3\\Test\\NoSuchPrinter",
                                                 kSamplePrinterName, kPort, kSampleDriverName,
                                                 kSampleModelId))
        << "no printer key";
}

TEST_F(TrayEntryStart, DeletesTheParameterFileWhenTheProgramCannotStart) {
    // "ZL_RUN" names a file that exists but is no program.
    const std::wstring broken = zeltest::TempFolder() + L"zeltest-broken.exe";
    // The bytes have no executable header, so the process start fails.
    zeltest::WriteFileBytes(broken, "this is not a program");
    // Points ZL_RUN at the broken file while data is alive.
    zeltest::ScopedInstallData data{{"ZL_RUN", "\"" + Narrow(broken) + "\""}};
    const auto before = ParameterFiles();
    EXPECT_FALSE(Start());
    // No parameter file stays behind, so the one written for the failed start was removed.
    EXPECT_EQ(ParameterFiles(), before);
    DeleteFileW(broken.c_str());
}

// The host program's reading of the shared option syntax.
TEST(HostOptions, ReadsFlagsQuotedValuesAndLengths) {
    using zelkit::ParseHostOptions;
    // Four options: /FU with a quoted value, the bare flag /TD ended by the newline, /P7 taking
    // exactly the seven characters a "b"/c, and /m with a quoted value.
    const auto options = ParseHostOptions(
        L"\"C:\\a b\\ZLRUN.EXE\" /FU \"C:\\t\\ZL_1.tmp\" /TD\n/P7 \"a \"b\"/c\" /m \"ZJ/5000\"");
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options[0].name, L"FU");
    EXPECT_EQ(options[0].value, L"C:\\t\\ZL_1.tmp");
    EXPECT_TRUE(options[1].flag) << "TD";
    EXPECT_EQ(options[2].value, L"a \"b\"/c") << "the length form keeps quotes and slashes";
    // Looking up "M" finds the option written as /m.
    EXPECT_EQ(zelkit::FindHostOption(options, L"M")->value, L"ZJ/5000");
    EXPECT_EQ(zelkit::FindHostOption(options, L"E"), nullptr);

    // 260 characters, one more than a value may hold.
    const std::wstring longValue(260, L'x');
    // An over-long value empties the whole result, including the /TD after it.
    EXPECT_EQ(ParseHostOptions(L"/P \"" + longValue + L"\" /TD").size(), 0u)
        << "a value beyond 259 characters ends the reading";
    // A length form not followed by a quote also leaves nothing.
    EXPECT_EQ(ParseHostOptions(L"/P3 x /TD").size(), 0u) << "a length without a quote";
    // "short" with its quotes is 7 characters, far less than the 30 asked for.
    const auto past = ParseHostOptions(L"/P30 \"short\"");
    ASSERT_EQ(past.size(), 1u);
    // The option is kept but its value is empty.
    EXPECT_EQ(past[0].value, L"") << "a length past the end";
}

// Started for a printer alone, the host program finds the other names as the driver's programs
// do, before it turns to the monitor library.
TEST(HostProgram, FindsThePrinterNamesForTheStatusWindow) {
    zeltest::EnsureSampleDriver();
    DeleteFileW(HostLogPath().c_str());
    SetEnvironmentVariableW(L"ZEL_HOST_LOG", HostLogPath().c_str());
    // A path that does not exist, so the host program cannot load its monitor library and logs
    // that.
    SetEnvironmentVariableW(L"ZEL_HOST_MONITOR", L"C:\\no such folder\\zelmon.dll");
    // Only the printer and the view are given; the test checks that the host finds driver, port,
    // model, data file and resources itself.
    const auto file = zel::WriteParameterFile(L"/P19 \"KAVRO ZJ5000 series\"\n/V \"1\"\n");
    ASSERT_TRUE(file.has_value());
    std::wstring line =
        L"\"" + zelkit::DefaultSampleSourceFolder() + L"ZLRUN.EXE\" /FU \"" + *file + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The command line is passed through a writable buffer, as CreateProcessW requires.
    ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    // Up to 20 s for the host program to end.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Cleared so later child processes of this test program do not inherit them.
    SetEnvironmentVariableW(L"ZEL_HOST_MONITOR", nullptr);
    SetEnvironmentVariableW(L"ZEL_HOST_LOG", nullptr);
    const std::string log = zeltest::ReadFileBytes(HostLogPath());
    DeleteFileW(HostLogPath().c_str());
    // Exit code 1 is what the host gives here, with the monitor library missing.
    EXPECT_EQ(exitCode, 1u);
    const std::string folder = Narrow(zelkit::kSampleInstallFolder);
    EXPECT_NE(log.find("status window: printer \"KAVRO ZJ5000 series\", driver \"KAVRO ZJ5000 "
                       "series\", port \"FILE:\", model \"ZJ5000\", data file \""),
              std::string::npos)
        << log;
    // The data file line ends with ZJ5000.INI, then the resource DLL of the install folder and the
    // view from /V.
    EXPECT_NE(log.find("ZJ5000.INI\", resources \"" + folder + "\\ZJRES_EN.DLL\", view 1\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("no monitor library\n"), std::string::npos) << log;
    // The host program deleted the parameter file it was given.
    EXPECT_EQ(GetFileAttributesW(file->c_str()), INVALID_FILE_ATTRIBUTES) << "file not deleted";
}

// The bidirectional library's line, as the generations and the BDAPIInfo values decide it.
TEST(VersionDialogText, ComposesTheBidirectionalLibraryLine) {
    // One case: the facts given, then whether the library line shows, its text, and whether the
    // extra line shows.
    struct Row {
        const char* what;
        zel::BidiVersionFacts facts;
        bool shown;
        const wchar_t* line;
        bool extra;
    };
    // Fills every field of BidiVersionFacts in the order the rows give them.
    auto facts = [](const wchar_t* file, int32_t v, bool key, const wchar_t* base,
                    const wchar_t* version, const wchar_t* four, const wchar_t* two, int32_t agent,
                    const wchar_t* network, bool envInfo) {
        zel::BidiVersionFacts f;
        f.libraryFile = file;
        f.bdApiVersion = v;
        f.infoKeyExists = key;
        f.bdApiVersionText = base;
        f.versionText = version;
        f.bdApi4Version = four;
        f.bdApi2Version = two;
        f.sAgentType = agent;
        f.addNetworkName = network;
        f.hasEnvInfoExport = envInfo;
        return f;
    };
    // Traces: with BDAPIInfo absent the line hides; generation 1 shows BDAPIVersion, falling back
    // to Version when that is empty; generation 3, by number or by the file BDAPI3.DLL, hides it;
    // generation 4 (BDAPI4.DLL, 4 or 7) shows its own version, adding " / " and the base version
    // only with a network name; agent type 1 without a network name hides it; BDAPI2.DLL shows
    // bdApi2Version even when a fourth version is set.
    const Row rows[] = {
        {"no BDAPIInfo key", facts(L"BDAPI.DLL", 0, false, L"", L"", L"", L"", 0, L"", false),
         false, L"", true},
        {"base", facts(L"bdapi.dll", 1, true, L"1.5", L"1.0", L"", L"", 0, L"", true), true,
         L"Ver. 1.5", false},
        {"Version when BDAPIVersion is empty",
         facts(L"BDAPI.DLL", 0, true, L"", L"1.0", L"", L"", 0, L"", false), true, L"Ver. 1.0",
         true},
        {"third generation", facts(L"BDAPI.DLL", 3, true, L"1.5", L"", L"", L"", 0, L"", false),
         false, L"", true},
        {"third generation by file",
         facts(L"BDAPI3.DLL", 0, true, L"1.5", L"", L"", L"", 0, L"", false), false, L"", false},
        {"fourth with network",
         facts(L"BDAPI4.DLL", 0, true, L"1.5", L"", L"4.2", L"", 0, L"NET", false), true,
         L"Ver. 4.2 / 1.5", false},
        {"fourth without network",
         facts(L"X.DLL", 7, true, L"1.5", L"", L"4.2", L"", 0, L"", false), true, L"Ver. 4.2",
         false},
        {"fourth, agent, no network",
         facts(L"X.DLL", 4, true, L"1.5", L"", L"4.2", L"", 1, L"", false), false, L"", false},
        {"fourth, agent, network",
         facts(L"X.DLL", 4, true, L"1.5", L"", L"4.2", L"", 1, L"N", false), true,
         L"Ver. 4.2 / 1.5", false},
        {"fourth, own version empty, network",
         facts(L"X.DLL", 4, true, L"1.5", L"", L"", L"", 0, L"N", false), true, L"Ver. 1.5", false},
        {"fourth, own version empty",
         facts(L"X.DLL", 4, true, L"1.5", L"", L"", L"", 0, L"", false), false, L"", false},
        {"second", facts(L"BDAPI2.DLL", 0, true, L"1.5", L"", L"4.2", L"2.1", 0, L"", false), true,
         L"Ver. 2.1", false},
    };
    // The row's name is printed with any failure so the failing case is known.
    for (const Row& row : rows) {
        const zel::BidiVersionLines lines = zel::ComposeBidiVersionLines(row.facts);
        EXPECT_EQ(lines.lineShown, row.shown) << row.what;
        EXPECT_EQ(lines.line, row.line) << row.what;
        EXPECT_EQ(lines.extraShown, row.extra) << row.what;
    }
    // Each DWORD splits into high and low words: 0x0003000A gives 3 and 10, 0x00000007 gives 0 and
    // 7.
    EXPECT_EQ(zel::FormatFileVersion(0x0003000A, 0x00000007), L"3.10.0.7");
    // "N/A" in the data file yields no line at all.
    EXPECT_EQ(zel::DataFileVersionLine(L"N/A"), L"");
    EXPECT_EQ(zel::DataFileVersionLine(L"1.20"), L"Ver. 1.20");
}

// SetUp gives the version dialog every source it reads: the resource DLL, a data file holding
// KVWVER under the model's section, BDAPIVersion in HKLM, and a hidden popup as owner.
class VersionDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        m_resources = LoadLibraryW((zelkit::DefaultSampleSourceFolder() + L"ZJRES_EN.DLL").c_str());
        ASSERT_NE(m_resources, nullptr);
        m_dataFile = zeltest::TempFolder() + L"zeltest-version.ini";
        // Becomes "Ver. 1.20" in the first line of the dialog.
        WritePrivateProfileStringW(kSampleModelId, L"KVWVER", L"1.20", m_dataFile.c_str());
        zel::RegistryKey info(HKEY_LOCAL_MACHINE, zel::layout::kBdApiInfoKey, true);
        // Becomes the communication library line "Ver. 2.5.0".
        ASSERT_TRUE(info.SetString(L"BDAPIVersion", L"2.5.0"));
        // Never shown; it exists so the test can see it disabled while the dialog runs and enabled
        // afterwards.
        m_owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override {
        // Checked because an ASSERT in SetUp can end it before the window is made.
        if (m_owner != nullptr) DestroyWindow(m_owner);
        zel::RegistryKey(HKEY_LOCAL_MACHINE, L"Software\\KAVRO", false, KEY_ALL_ACCESS)
            .DeleteKeyTree(L"BDAPIInfo");
        DeleteFileW(m_dataFile.c_str());
        FreeLibrary(m_resources);
    }
    zel::VersionSources Sources() const {
        // The last source is empty.
        return zel::VersionSources{kSampleDriverName, kSampleModelId, m_dataFile,
                                   kSamplePrinterName, L""};
    }
    HMODULE m_resources = nullptr;
    HWND m_owner = nullptr;
    std::wstring m_dataFile;
};

// Text longer than 255 characters comes back cut short.
std::wstring TextOf(HWND dialog, int id) {
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

bool Visible(HWND dialog, int id) {
    // Reads the control's own WS_VISIBLE bit, regardless of whether its parent is shown.
    return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// What the timer saw of the running dialog.
struct Seen {
    zel::CVersionDialog* dialog = nullptr;
    std::wstring lines[6];
    bool visible[6] = {};
    bool ownerDisabled = false;
    bool pictureSaved = false;
};
// A global, because a thread timer callback receives no user data.
Seen* g_seen = nullptr;

// A thread timer without a window fires from whichever message loop runs on the thread, here the
// dialog's.
void CALLBACK ReadAndClose(HWND, UINT, UINT_PTR timer, DWORD) {
    // Killed first so the callback runs once.
    KillTimer(nullptr, timer);
    HWND dialog = g_seen->dialog->Window();
    // Without a window nothing is read and the test's expectations fail.
    if (dialog == nullptr) return;
    for (int i = 0; i < 6; ++i) {
        // Controls 1042 through 1047 hold the dialog's six lines in order.
        g_seen->lines[i] = TextOf(dialog, 1042 + i);
        g_seen->visible[i] = Visible(dialog, 1042 + i);
    }
    // The owner must be disabled while the dialog runs, as for a modal dialog.
    g_seen->ownerDisabled = !IsWindowEnabled(GetWindow(dialog, GW_OWNER));
    // Raised and repainted first so the capture shows the finished contents.
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    UpdateWindow(dialog);
    const zeltest::WindowPicture picture = zeltest::CaptureWindow(dialog);
    const std::wstring path = zeltest::ScreenshotFolder() + L"version-dialog.png";
    g_seen->pictureSaved = picture.width > 0 && zeltest::WritePng(path, picture);
    if (g_seen->pictureSaved) wprintf(L"screenshot: %ls\n", path.c_str());
    // Sent, not posted, so the dialog ends before the callback returns and RunModeless answers
    // IDOK.
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(VersionDialog, ShowsTheVersionsAndEndsWithOk) {
    zel::CVersionDialog dialog(m_resources, m_owner, Sources());
    Seen seen;
    seen.dialog = &dialog;
    g_seen = &seen;
    // 300 ms gives the dialog time to show before it is read.
    SetTimer(nullptr, 0, 300, ReadAndClose);
    EXPECT_EQ(dialog.RunModeless(), IDOK);
    g_seen = nullptr;
    EXPECT_EQ(seen.lines[0], L"Ver. 1.20");
    EXPECT_EQ(seen.lines[1], L"Host program: Ver. 3.10.0.7");
    EXPECT_EQ(seen.lines[2], L"Status monitor: unknown") << "the test program has no version";
    EXPECT_EQ(seen.lines[3], L"Communication library: Ver. 2.5.0");
    // The kit's BDAPI.DLL lacks BDGetEnvInfo: the shared library's line shows.
    EXPECT_TRUE(seen.visible[4]);
    EXPECT_TRUE(seen.visible[5]);
    EXPECT_EQ(seen.lines[5], L"unknown");
    EXPECT_TRUE(seen.ownerDisabled);
    // RunModeless enables the owner again before returning.
    EXPECT_TRUE(IsWindowEnabled(m_owner)) << "the owner is enabled again";
    EXPECT_TRUE(seen.pictureSaved);
    // No WM_QUIT was left behind.
    MSG message;
    // A WM_QUIT left in the queue would end the next message loop on this thread.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(VersionDialog, HidesWhatTheDataFileAndRegistryDoNotHave) {
    // Overwrites the fixture's value so the data file line hides.
    WritePrivateProfileStringW(kSampleModelId, L"KVWVER", L"N/A", m_dataFile.c_str());
    zel::RegistryKey(HKEY_LOCAL_MACHINE, L"Software\\KAVRO", false, KEY_ALL_ACCESS)
        .DeleteKeyTree(L"BDAPIInfo");
    // The prefixes stand before each version text, so the host line begins "H: ".
    const zel::VersionTexts texts = zel::CollectVersionTexts(Sources(), L"H: ", L"M: ", L"B: ");
    EXPECT_EQ(texts.dataFileLine, L"");
    EXPECT_EQ(texts.hostLine, L"H: Ver. 3.10.0.7");
    EXPECT_FALSE(texts.bidiShown);
    EXPECT_EQ(texts.bidiLine, L"");
}

// An owner that runs the version dialog inside its own loop, as the status window does.
class NestingOwner : public zel::CDialogBase {
  public:
    // Uses the version dialog's own template for the outer dialog.
    NestingOwner(HMODULE resources, zel::VersionSources sources)
        : CDialogBase(resources, nullptr, zel::CVersionDialog::kTemplateId),
          m_sources(std::move(sources)) {}
    // -100 stays if the inner dialog never ran.
    INT_PTR innerResult = -100;

  protected:
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM) override {
        if (message == WM_INITDIALOG) {
            // Timer 1, after 50 ms, opens the inner dialog from within the owner's running loop.
            SetTimer(Window(), 1, 50, nullptr);
            return TRUE;
        }
        if (message != WM_TIMER) return FALSE;
        // Every timer is killed as it fires, so each fires once.
        KillTimer(Window(), wParam);
        if (wParam == 1) {
            // Timers 2 and 3 belong to the owner but are dispatched by the inner dialog's loop
            // while it runs.
            SetTimer(Window(), 2, 300, nullptr);   // the quit, while the inner dialog runs
            SetTimer(Window(), 3, 8000, nullptr);  // a lost quit ends the test instead of hanging
            zel::CVersionDialog inner(Resources(), Window(), m_sources);
            // Blocks inside the owner's WM_TIMER until the inner dialog's loop ends.
            innerResult = inner.RunModeless();
        } else if (wParam == 2) {
            // The inner loop must end on this quit and pass it on, so both loops answer 7.
            PostQuitMessage(7);
        } else {
            // After 8 s the owner ends with -99, which fails the test instead of hanging it.
            EndModeless(-99);
        }
        return TRUE;
    }

  private:
    zel::VersionSources m_sources;
};

TEST_F(VersionDialog, AQuitDuringTheDialogReachesTheOwnersLoop) {
    NestingOwner owner(m_resources, Sources());
    // 7 shows the quit posted inside the inner loop also ended the owner's loop.
    EXPECT_EQ(owner.RunModeless(), 7) << "the owner's loop lost its quit";
    EXPECT_EQ(owner.innerResult, 7);
}

}  // namespace
