// The tray icon entry's exports against the sample driver: the entry dialog (template 145) and
// its answers, the icon install of a driver's printers with its cross-process lock, and the
// document properties dialog through a recording stand-in. Tray program starts are recorded by
// ZLRECORD.EXE; dialogs run under a virtual X display.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/exports.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/text_convert.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "prefs/document_properties.h"
#include "prefs/entry_icon_dlg_check.h"
#include "prefs/icon_install_lock.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/window_screenshot.h"

namespace {

using zelkit::kSampleDriverName;
using zelkit::kSampleModelId;
using zelkit::kSamplePrinterName;

// Port passed to PrEntryIconDlg for the sample printer.
constexpr wchar_t kPort[] = L"FILE:";
// A second printer of the sample driver, installed only for the IconInstall tests.
constexpr wchar_t kSecondPrinter[] = L"zeltest second ZJ5000";

// Converts through UTF-8, so non-ASCII characters of paths survive.
std::string Narrow(const std::wstring& text) { return zel::ToUtf8(text); }

// This test program's path, given as DepExe so the sample printers count as served by it.
std::wstring OwnExecutable() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// The process id keeps the recorder's logs of separate test processes apart.
std::wstring RecordLogPath() {
    return zeltest::TempFolder() + L"zeltest-icon-record-" +
           std::to_wstring(GetCurrentProcessId()) + L".log";
}

// The recorder's log once it holds this many finished blocks (or after 20 s).
std::string WaitForRecords(size_t blocks) {
    // Each finished block ends with a blank line; counting "\n\n" counts blocks, and searching on
    // from at + 2 counts a run of three newlines once.
    std::string log;
    // 200 reads 100 ms apart make the 20 s limit; the last read is returned even when too few
    // blocks arrived.
    for (int i = 0; i < 200; ++i) {
        log = zeltest::ReadFileBytes(RecordLogPath());
        size_t found = 0;
        for (size_t at = log.find("\n\n"); at != std::string::npos; at = log.find("\n\n", at + 2)) {
            ++found;
        }
        if (found >= blocks) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return log;
}

// Searching on from at + 1 also counts overlapping matches.
size_t Count(const std::string& text, const std::string& part) {
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

std::wstring RunValue(const std::wstring& name) {
    // Opened for reading only; an absent value gives an empty string.
    zel::RegistryKey run(HKEY_CURRENT_USER, zel::layout::kRunKey, false, KEY_READ);
    return run.QueryString(name, L"");
}

void DeleteRunValue(const std::wstring& name) {
    zel::RegistryKey run(HKEY_CURRENT_USER, zel::layout::kRunKey, true);
    RegDeleteValueW(run.Handle(), name.c_str());
}

std::wstring PrinterKey(const std::wstring& printer) {
    std::wstring key;
    // Only an existing key counts; any other result gives an empty string.
    if (zel::FindPrinterKey(printer, false, &key) != zel::kKeyFound) return std::wstring();
    return key;
}

// Deletes the parameter files the tray program's starts leave behind.
void DeleteParameterFilesNewerThan(const FILETIME& since) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((zeltest::TempFolder() + L"ZL_*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (CompareFileTime(&found.ftCreationTime, &since) >= 0) {
            DeleteFileW((zeltest::TempFolder() + found.cFileName).c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

class IconEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        // Taken before anything starts, so TearDown's cleanup catches every parameter file the
        // test caused.
        GetSystemTimeAsFileTime(&m_started);
        DeleteFileW(RecordLogPath().c_str());
        // The recorder writes its blocks to this path.
        SetEnvironmentVariableW(L"ZEL_RECORD_LOG", RecordLogPath().c_str());
        // Clears Run values left by earlier runs, which the tests read back.
        DeleteRunValue(kSamplePrinterName);
        DeleteRunValue(kSecondPrinter);
    }
    void TearDown() override {
        DeleteRunValue(kSamplePrinterName);
        DeleteRunValue(kSecondPrinter);
        SetEnvironmentVariableW(L"ZEL_RECORD_LOG", nullptr);
        DeleteFileW(RecordLogPath().c_str());
        DeleteParameterFilesNewerThan(m_started);
    }

    // The tray program is the recorder; this test program is the one that serves the printers.
    zeltest::ScopedInstallData m_data{
        {"ZL_ICON", "\"" + Narrow(zeltest::HostPath(ZEL_RECORDER_PATH)) + "\""},
        {"DepExe", "\"" + Narrow(OwnExecutable()) + "\""}};
    // Start time of the test, compared with parameter file creation times in TearDown.
    FILETIME m_started{};
};

// ---- The entry dialog -------------------------------------------------------------------------

// A visible dialog of the thread, or null.
HWND DialogOfThread(DWORD thread) {
    // TakeVisibleDialog stores what it finds through the pointer given as LPARAM.
    HWND found = nullptr;
    EnumThreadWindows(thread, zeltest::TakeVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// PrEntryIconDlg on a thread of its own, as a caller runs it.
class EntryDialogRun {
  public:
    // PrEntryIconDlg blocks until its dialog ends, so it runs on its own thread while the test
    // drives it from outside.
    explicit EntryDialogRun(const std::wstring& printer = kSamplePrinterName) {
        m_thread = std::thread([this, printer] {
            // Published first so Dialog can look for this thread's windows; until then Dialog
            // answers null.
            m_threadId = GetCurrentThreadId();
            // m_result is read only after the thread is joined.
            m_result = PrEntryIconDlg(printer.c_str(), kSampleDriverName, kPort, kSampleModelId);
            m_done = true;
        });
    }
    // Cancels a dialog still open so the join cannot hang when a test ends early; with no dialog
    // shown yet it just waits for the thread.
    ~EntryDialogRun() {
        if (m_thread.joinable()) {
            if (HWND dialog = Dialog()) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            m_thread.join();
        }
    }
    // The dialog once it is shown (or null after 10 s).
    HWND WaitForDialog() {
        // Stops early when PrEntryIconDlg has returned without showing a dialog.
        for (int i = 0; i < 100 && !m_done; ++i) {
            if (HWND dialog = Dialog()) return dialog;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return nullptr;
    }
    // A key pressed on the control that has the focus.
    void Press(UINT message, WPARAM key, LPARAM flags) {
        // GetGUIThreadInfo gives the focus of the dialog's thread, which GetFocus on this thread
        // cannot.
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(GetGUIThreadInfo(m_threadId, &info));
        ASSERT_NE(info.hwndFocus, nullptr);
        // Posted to the focused control, so the dialog handles the key as typed.
        PostMessageW(info.hwndFocus, message, key, flags);
    }
    int Join() {
        m_thread.join();
        return m_result;
    }

  private:
    HWND Dialog() const { return m_threadId != 0 ? DialogOfThread(m_threadId) : nullptr; }

    std::thread m_thread;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_done{false};
    // -2 stays until PrEntryIconDlg returns.
    int m_result = -2;
};

class EntryDialog : public IconEntry {
  protected:
    void SetUp() override {
        IconEntry::SetUp();
        m_key = PrinterKey(kSamplePrinterName);
        // Creates the printer's monitoring key when it is missing, so the dialog always finds it.
        if (m_key.empty()) m_key = zel::CreateMonitoringReg(kSamplePrinterName);
        ASSERT_FALSE(m_key.empty());
        zel::RegistryKey key(HKEY_CURRENT_USER, m_key, false, KEY_SET_VALUE);
        // The dialog is shown for a printer whose tray icon is enabled.
        ASSERT_TRUE(key.SetDword(zel::layout::kTrayIconEnable, 1));
    }
    DWORD TrayIconEnable() const {
        zel::RegistryKey key(HKEY_CURRENT_USER, m_key, false, KEY_READ);
        // The default 0xFFFFFFFF tells a missing value apart from 0 and 1.
        return key.QueryDword(zel::layout::kTrayIconEnable, 0xFFFFFFFF);
    }
    std::wstring m_key;
};

TEST_F(EntryDialog, EnterTakesTheIconRegistersItAndStartsTheTrayProgram) {
    EntryDialogRun run;
    ASSERT_NE(run.WaitForDialog(), nullptr);
    run.Press(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(run.Join(), 0);
    const std::wstring entry = RunValue(kSamplePrinterName);
    // rfind from position 0 equal to 0 means the value begins with the quoted recorder path and
    // /FU.
    EXPECT_EQ(entry.rfind(L"\"" + zeltest::HostPath(ZEL_RECORDER_PATH) + L"\" /FU \"", 0), 0u)
        << Narrow(entry);
    EXPECT_NE(entry.find(L"/EF \"HKCU\""), std::wstring::npos) << Narrow(entry);
    const std::string log = WaitForRecords(1);
    // The recorder logs the file's newlines as \n; the final real "\n\n" ends the block.
    EXPECT_NE(log.find("parameter file: /P \"KAVRO ZJ5000 series\"\\n/O \"FILE:\"\\n/M "
                       "\"ZJ5000\"\\n\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(TrayIconEnable(), 1u);
}

TEST_F(EntryDialog, CancelByItsMnemonicTurnsTheIconOff) {
    EntryDialogRun run;
    ASSERT_NE(run.WaitForDialog(), nullptr);
    // Bit 29 of lParam marks Alt held, so the dialog takes 'n' as the Alt+N mnemonic.
    run.Press(WM_SYSCHAR, L'n', 1u << 29);  // Alt+N: "&Not now"
    EXPECT_EQ(run.Join(), 0);
    // "Not now" turns the icon off and writes no Run value.
    EXPECT_EQ(TrayIconEnable(), 0u);
    EXPECT_EQ(RunValue(kSamplePrinterName), L"");
    // Gives a tray program start, if one happened, time to reach the log.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(zeltest::ReadFileBytes(RecordLogPath()), "") << "no tray program started";
}

TEST_F(EntryDialog, IsShownOncePerPrinterAndAnimatesItsPicture) {
    EntryDialogRun first;
    const HWND dialog = first.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    // While the first dialog is open, a second call for the same printer answers -1 at once.
    EXPECT_EQ(PrEntryIconDlg(kSamplePrinterName, kSampleDriverName, kPort, kSampleModelId), -1);

    // Brought forward so the capture is not covered by other windows.
    SetForegroundWindow(dialog);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const zeltest::WindowPicture before = zeltest::CaptureWindow(dialog);
    ASSERT_FALSE(before.pixels.empty());
    EXPECT_TRUE(zeltest::WritePng(zeltest::ScreenshotFolder() + L"entry-icon-dialog.png", before));
    // 1100 ms is longer than the picture's one-second frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const zeltest::WindowPicture after = zeltest::CaptureWindow(dialog);
    EXPECT_NE(before.pixels, after.pixels) << "the picture turns to its other frame each second";

    // Escape ends the dialog as "Not now" does: answer 0, icon off.
    first.Press(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(first.Join(), 0);
    EXPECT_EQ(TrayIconEnable(), 0u);
}

TEST_F(EntryDialog, WithoutPrinterInformationAnswersMinusOne) {
    // An empty port, or no information at all, answers -1 without a dialog.
    EXPECT_EQ(PrEntryIconDlg(kSamplePrinterName, kSampleDriverName, L"", kSampleModelId), -1);
    EXPECT_EQ(PrEntryIconDlg(nullptr, nullptr, nullptr, nullptr), -1);
}

// ---- The icon install --------------------------------------------------------------------------

class IconInstall : public IconEntry {
  protected:
    // Runs once for all IconInstall tests: the driver gets a second printer.
    static void SetUpTestSuite() {
        zeltest::EnsureSampleDriver();
        zelkit::SampleDriverSetup second;
        second.printerName = kSecondPrinter;
        std::wstring error;
        ASSERT_TRUE(zelkit::InstallSampleDriver(second, &error)) << Narrow(error);
    }
    static void TearDownTestSuite() { zelkit::RemoveSamplePrinter(kSecondPrinter); }
};

TEST_F(IconInstall, GivesEveryPrinterOfTheDriverItsKeyEntryAndTrayProgram) {
    // An empty printer option handles every printer of the driver; the model is left empty here.
    EXPECT_EQ(PrIconInstall(L"", kSampleDriverName, L""), 1);
    // Two blocks, one per printer.
    const std::string log = WaitForRecords(2);
    for (const wchar_t* printer : {kSamplePrinterName, kSecondPrinter}) {
        EXPECT_FALSE(PrinterKey(printer).empty()) << Narrow(printer);
        EXPECT_NE(RunValue(printer).find(L"/EF \"HKCU\""), std::wstring::npos) << Narrow(printer);
        const std::wstring name = printer;
        // The /P length counts characters: "zeltest second ZJ5000" is 7 + 1 + 6 + 1 + 6 = 21; each
        // printer appears exactly once.
        EXPECT_EQ(Count(log, "/P" + std::to_string(name.size()) + " \"" + Narrow(name) + "\""), 1u)
            << log;
    }
    // The model, not given, is found for each printer: /M6 "ZJ5000" appears twice.
    EXPECT_EQ(Count(log, "/M6 \"ZJ5000\"\\n"), 2u) << log;
    EXPECT_EQ(Count(log, "/I\\n"), 2u) << log;
}

TEST_F(IconInstall, HandlesOnlyThePrinterOfAPrinterPortName) {
    // The "printer,port" form names one printer only.
    const std::wstring option = std::wstring(kSecondPrinter) + L",FILE:";
    EXPECT_EQ(PrIconInstall(option.c_str(), kSampleDriverName, kSampleModelId), 1);
    const std::string log = WaitForRecords(1);
    // Extra time lets a second start, if there were one, reach the log.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(zeltest::ReadFileBytes(RecordLogPath()), log) << "one start only";
    EXPECT_NE(log.find("/P21 \"zeltest second ZJ5000\""), std::string::npos) << log;
    EXPECT_NE(RunValue(kSecondPrinter), L"");
    EXPECT_EQ(RunValue(kSamplePrinterName), L"");
}

TEST_F(IconInstall, LeavesPrintersOfOtherProgramsAlone) {
    // With DepExe naming another program, the printers are skipped, yet the call still answers 1.
    const zeltest::ScopedInstallData otherProgram{{"DepExe", "\"C:\\other\\ZLRUN.EXE\""}};
    EXPECT_EQ(PrIconInstall(L"", kSampleDriverName, kSampleModelId), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(RunValue(kSamplePrinterName), L"");
    EXPECT_EQ(zeltest::ReadFileBytes(RecordLogPath()), "");
}

TEST_F(IconInstall, WaitsWhileAnotherInstallOwnsTheLock) {
    // Created owned, so this thread holds the lock the install waits for.
    HANDLE other = CreateMutexW(nullptr, TRUE, zel::kIconInstallMutexName);
    ASSERT_NE(other, nullptr);
    std::atomic<bool> done{false};
    std::thread install([&] {
        PrIconInstall(kSamplePrinterName, kSampleDriverName, kSampleModelId);
        done = true;
    });
    // After 500 ms the install must still be waiting and have written nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(done);
    EXPECT_EQ(RunValue(kSamplePrinterName), L"");
    // Releasing lets the waiting install take the lock and finish.
    ReleaseMutex(other);
    install.join();
    CloseHandle(other);
    EXPECT_NE(RunValue(kSamplePrinterName), L"");
    // Waits for the recorder's block before TearDown clears the log and files.
    WaitForRecords(1);
}

// Two installs started together must never work at the same time. Looking whether the mutex
// exists and creating it afterwards lets both through when they look at the same moment.
TEST(IconInstallLock, LetsOneInstallWorkAtATime) {
    std::atomic<int> working{0};
    // The highest number of installers seen inside the lock at once.
    std::atomic<int> most{0};
    for (int round = 0; round < 100; ++round) {
        std::atomic<int> ready{0};
        // Both threads spin until both are ready, so they reach the lock at the same moment.
        auto installer = [&] {
            ++ready;
            while (ready < 2) {
            }
            // Held for the lambda's scope and given up when lock is destroyed.
            const zel::IconInstallLock lock;
            // An ASSERT in the lambda returns from the lambda only.
            ASSERT_TRUE(lock.Acquired());
            const int now = ++working;
            if (now > most) most = now;
            // 2 ms inside the lock widens the window in which a second holder would be seen.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --working;
        };
        std::thread a(installer), b(installer);
        a.join();
        b.join();
    }
    EXPECT_EQ(most, 1);
}

TEST(IconInstallLock, GivesUpAfterItsWaitAndTakesOverAnAbandonedLock) {
    HANDLE held = CreateMutexW(nullptr, TRUE, zel::kIconInstallMutexName);
    ASSERT_NE(held, nullptr);
    std::thread([] {
        // From another thread a 100 ms wait gives up while this thread holds the mutex.
        const zel::IconInstallLock lock(100);
        EXPECT_FALSE(lock.Acquired());
    }).join();
    CloseHandle(held);  // ends the holder without releasing

    HANDLE dying = nullptr;
    std::thread([&] {
        // The thread ends while owning the mutex, which leaves it abandoned.
        dying = CreateMutexW(nullptr, TRUE, zel::kIconInstallMutexName);
    }).join();  // the thread ends owning it
    std::thread([] {
        // An abandoned mutex is taken over within the 1000 ms wait.
        const zel::IconInstallLock lock(1000);
        EXPECT_TRUE(lock.Acquired());
    }).join();
    // The handle outlives its thread and is closed here.
    if (dying != nullptr) CloseHandle(dying);
}

// ---- The document properties dialog ----------------------------------------------------------

// Answers the size and copy calls with a plain device mode; the dialog call is recorded, held
// open until Close and answered as told.
class RecordingDocumentProperties : public zel::DocumentPropertiesCaller {
  public:
    // Registers this object as the caller the code under test uses, until the destructor clears
    // it; one instance at a time.
    RecordingDocumentProperties() { zel::SetDocumentPropertiesForTests(this); }
    ~RecordingDocumentProperties() override { zel::SetDocumentPropertiesForTests(nullptr); }

    LONG Call(HWND, HANDLE, const std::wstring& printerName, DEVMODEW* out, DEVMODEW* in,
              DWORD mode) override {
        // Mode 0 asks for the device mode's size, as with DocumentProperties.
        if (mode == 0) return sizeof(DEVMODEW);
        // Calls without DM_IN_PROMPT copy: out gets an empty device mode carrying only its size
        // and spec version.
        if ((mode & DM_IN_PROMPT) == 0) {
            if (out != nullptr) {
                *out = DEVMODEW{};
                out->dmSize = sizeof(DEVMODEW);
                out->dmSpecVersion = DM_SPECVERSION;
            }
            return IDOK;
        }
        // A prompt call is recorded and wakes WaitShown, then waits for Close or 10 s.
        std::unique_lock<std::mutex> lock(m_lock);
        m_shown.push_back(printerName);
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_closed; });
        // Reset so each Close releases one prompt call; a Close made before any call lets the next
        // one return at once.
        m_closed = false;
        // Only an IDOK answer copies the input device mode into out.
        if (answer == IDOK && out != nullptr && in != nullptr) *out = *in;
        return answer;
    }
    // True once count prompt calls were recorded within 10 s.
    bool WaitShown(size_t count) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_shown.size() >= count; });
    }
    void Close() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_closed = true;
        m_changed.notify_all();
    }
    std::vector<std::wstring> Shown() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_shown;
    }

    // What the prompt call returns; -1 makes it fail.
    LONG answer = IDOK;

  private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::wstring> m_shown;
    bool m_closed = false;
};

using DocumentProperties = IconEntry;

TEST_F(DocumentProperties, IsShownOncePerPrinterAndAnswersWhetherItWasShown) {
    RecordingDocumentProperties dialog;
    // Both answers are tried: the result tells whether the dialog was shown, not whether it ended
    // with OK.
    for (LONG answer : {IDOK, IDCANCEL}) {
        dialog.answer = answer;
        const size_t before = dialog.Shown().size();
        std::atomic<BOOL> result{-1};
        // Runs on another thread because the prompt call blocks until Close.
        std::thread first([&] { result = PrDocumentProperties(kSamplePrinterName); });
        ASSERT_TRUE(dialog.WaitShown(before + 1));
        // A second call for the same printer, while the first is open, answers FALSE and records
        // nothing.
        EXPECT_FALSE(PrDocumentProperties(kSamplePrinterName)) << "the first one is open";
        dialog.Close();
        first.join();
        EXPECT_TRUE(result) << "answer " << answer;
        EXPECT_EQ(dialog.Shown().size(), before + 1);
    }
    // One record per round, both for the sample printer.
    EXPECT_EQ(dialog.Shown(), std::vector<std::wstring>(2, kSamplePrinterName));
}

TEST_F(DocumentProperties, AnswersFalseWhenNothingWasShown) {
    RecordingDocumentProperties dialog;
    // Closed first so any prompt call below returns at once instead of waiting 10 s.
    dialog.Close();
    EXPECT_FALSE(PrDocumentProperties(L"zeltest no such printer"));
    EXPECT_FALSE(PrDocumentProperties(L""));
    {
        const zeltest::ScopedInstallData otherProgram{{"DepExe", "\"C:\\other\\ZLRUN.EXE\""}};
        EXPECT_FALSE(PrDocumentProperties(kSamplePrinterName)) << "another program's printer";
    }
    EXPECT_TRUE(dialog.Shown().empty());
    dialog.answer = -1;  // the driver's dialog failed
    // Close was given earlier, so this prompt call returns -1 at once and the export answers
    // FALSE.
    EXPECT_FALSE(PrDocumentProperties(kSamplePrinterName));
}

TEST(DocumentPropertiesMutex, NamesOfConnectedPrintersMakeAMutex) {
    const std::wstring name = zel::DocumentPropertiesMutexName(L"\\\\zeltest-server\\ZJ5000");
    // Backslashes of the connected printer's name become forward slashes after the prefix.
    EXPECT_EQ(name, L"ZEL3 CallDocumentProperties /DP_//zeltest-server/ZJ5000");
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    EXPECT_NE(mutex, nullptr);
    if (mutex != nullptr) CloseHandle(mutex);
    // What the system makes of the name as it stands.
    HANDLE raw = CreateMutexW(nullptr, FALSE, L"ZEL3 CallDocumentProperties /DP_\\\\srv\\p");
    std::printf("a mutex name with backslashes: %s (%lu)\n", raw != nullptr ? "made" : "refused",
                raw != nullptr ? 0ul : GetLastError());
    if (raw != nullptr) CloseHandle(raw);
}

// A session's mutex name must not hold a backslash: a connected printer's entry dialog still gets
// its one-per-printer mark.
TEST(EntryDialogMutex, NamesOfConnectedPrintersMakeAMutex) {
    const std::wstring printer = L"\\\\zeltest-server\\ZJ5000";
    // As for document properties, backslashes become forward slashes in the name.
    EXPECT_EQ(zel::EntryIconDlgMutexName(printer),
              L"ENTRY_ICON_DLG_MUOBJNAME_//zeltest-server/ZJ5000");
    HANDLE mutex = zel::CreateEntryIconDlgMutex(printer);
    ASSERT_NE(mutex, nullptr);
    EXPECT_TRUE(zel::MultiEntryIconDlgCheck(printer));
    // The one-per-printer mark also holds for a connected printer: a second create answers null.
    EXPECT_EQ(zel::CreateEntryIconDlgMutex(printer), nullptr);
    CloseHandle(mutex);
    // Closing the handle clears the mark.
    EXPECT_FALSE(zel::MultiEntryIconDlgCheck(printer));
}

}  // namespace
