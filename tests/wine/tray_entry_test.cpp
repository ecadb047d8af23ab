// The tray icon entry's registration: the user's Run-key entry and its parameter file, the tray
// program's starts recorded by ZLRECORD.EXE, and the name helpers, against the sample driver.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/text_convert.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "prefs/startup_entry.h"
#include "prefs/tray_entry_names.h"
#include "prefs/tray_icon_start.h"
#include "tests/wine/kit_fixture.h"

namespace {

using zelkit::kSampleDriverName;
using zelkit::kSampleModelId;
using zelkit::kSamplePrinterName;

constexpr wchar_t kPort[] = L"FILE:";
// Used as a port name when no printer name is given, where it also names the Run value.
constexpr wchar_t kOtherRunValue[] = L"zeltest other program";

std::string Narrow(const std::wstring& text) { return zel::ToUtf8(text); }

// The recorder's build path in the form Wine gives to host files.
std::wstring RecorderPath() {
    // ZEL_RECORDER_PATH holds a host path with forward slashes: "/b/zlrecord.exe" becomes
    // "Z:\b\zlrecord.exe".
    std::wstring path = L"Z:" + zel::FromUtf8(ZEL_RECORDER_PATH);
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

std::wstring RecordLogPath() {
    // The process id keeps two test runs from sharing one log.
    return zeltest::TempFolder() + L"zeltest-record-" + std::to_wstring(GetCurrentProcessId()) +
           L".log";
}

// What the recorder logged once it finished a block (or after 20 s).
std::string WaitForRecord() {
    std::string log;
    // Up to 200 polls 100 ms apart; a blank line ("\n\n") marks a finished block. On timeout the
    // partial log is returned, so failing expectations show it.
    for (int i = 0; i < 200; ++i) {
        log = zeltest::ReadFileBytes(RecordLogPath());
        if (log.find("\n\n") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return log;
}

std::set<std::wstring> ParameterFiles() {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found{};
    // The found names are joined to the temporary folder, giving full paths comparable with
    // FileOfRunData.
    HANDLE search = FindFirstFileW((zeltest::TempFolder() + L"ZL_*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.insert(zeltest::TempFolder() + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::wstring RunValue(const std::wstring& name) {
    zel::RegistryKey run(HKEY_CURRENT_USER, zel::layout::kRunKey, false, KEY_READ);
    // A missing value reads as "".
    return run.QueryString(name, L"");
}

void SetRunValue(const std::wstring& name, const std::wstring& data) {
    zel::RegistryKey run(HKEY_CURRENT_USER, zel::layout::kRunKey, true);
    ASSERT_TRUE(run.SetString(name, data));
}

void DeleteRunValue(const std::wstring& name) {
    zel::RegistryKey run(HKEY_CURRENT_USER, zel::layout::kRunKey, true);
    // The result is ignored, because an absent value is fine.
    RegDeleteValueW(run.Handle(), name.c_str());
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The bytes of a UTF-16 text, as the files hold it.
std::string Utf16Bytes(const std::wstring& text) {
    // Raw UTF-16 bytes, two per character, with no byte-order mark or terminator.
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// The parameter file a Run-key data of ours names.
std::wstring FileOfRunData(const std::wstring& data) {
    // 5 is the length of the text searched for. "... /FU \"C:\t\ZL_1.tmp\" /EF ..." gives
    // C:\t\ZL_1.tmp. Without /FU the result is empty.
    const size_t open = data.find(L"/FU \"");
    if (open == std::wstring::npos) return std::wstring();
    const size_t close = data.find(L'"', open + 5);
    return data.substr(open + 5, close - open - 5);
}

// An older entry's parameter file in a folder of its own, its path long enough that the Run data
// naming it does not fit 260 bytes.
class OldEntryFile {
  public:
    OldEntryFile() {
        // Sixty extra characters make the Run data longer than 260 bytes, which the test checks
        // before relying on it.
        m_folder = zeltest::TempFolder() + L"zeltest old tray entry " + std::wstring(60, L'x');
        CreateDirectoryW(m_folder.c_str(), nullptr);
        m_path = m_folder + L"\\ZL_OLD.tmp";
        zeltest::WriteFileBytes(m_path, Utf16Bytes(L"/P \"old\"\n"));
        m_data = L"\"C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000\\ZLICON.EXE\" /FU \"" + m_path +
                 L"\" /EF \"HKCU\"";
    }
    ~OldEntryFile() {
        // The file goes first, because RemoveDirectoryW removes only empty folders.
        DeleteFileW(m_path.c_str());
        RemoveDirectoryW(m_folder.c_str());
    }
    const std::wstring& path() const { return m_path; }
    const std::wstring& data() const { return m_data; }

  private:
    std::wstring m_folder, m_path, m_data;
};

// The temporary folder pointed at a folder that does not exist, so no parameter file can be made.
class ScopedMissingTempFolder {
  public:
    ScopedMissingTempFolder() {
        // TMP is saved first and TEMP second, matching m_saved[0] and m_saved[1] in the
        // destructor.
        for (const wchar_t* name : {L"TMP", L"TEMP"}) {
            wchar_t value[MAX_PATH] = {};
            GetEnvironmentVariableW(name, value, MAX_PATH);
            m_saved.push_back(value);
            SetEnvironmentVariableW(name, L"C:\\zeltest no such folder");
        }
    }
    ~ScopedMissingTempFolder() {
        SetEnvironmentVariableW(L"TMP", m_saved[0].c_str());
        SetEnvironmentVariableW(L"TEMP", m_saved[1].c_str());
    }

  private:
    std::vector<std::wstring> m_saved;
};

class TrayEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        DeleteFileW(RecordLogPath().c_str());
        // Programs started from this process inherit the variable, so the recorder writes to this
        // test's log.
        SetEnvironmentVariableW(L"ZEL_RECORD_LOG", RecordLogPath().c_str());
        DeleteRunValue(kSamplePrinterName);
        // Only files that appear after this snapshot count as the test's own, in NewParameterFiles
        // and in TearDown.
        m_filesBefore = ParameterFiles();
    }
    void TearDown() override {
        DeleteRunValue(kSamplePrinterName);
        DeleteRunValue(kOtherRunValue);
        SetEnvironmentVariableW(L"ZEL_RECORD_LOG", nullptr);
        DeleteFileW(RecordLogPath().c_str());
        // The recorder leaves its files; none of ours outlives a test.
        for (const std::wstring& file : ParameterFiles()) {
            if (m_filesBefore.count(file) == 0) DeleteFileW(file.c_str());
        }
    }
    std::set<std::wstring> NewParameterFiles() const {
        std::set<std::wstring> added;
        for (const std::wstring& file : ParameterFiles()) {
            if (m_filesBefore.count(file) == 0) added.insert(file);
        }
        return added;
    }
    static bool Register(bool registerEntry) {
        return zel::RegStartupEntry(registerEntry, kSamplePrinterName, kSampleDriverName, kPort,
                                    kSampleModelId);
    }
    static bool RegisterForIconInstall() {
        return zel::RegStartupEntryForIconInstall(true, kSamplePrinterName, kSampleDriverName,
                                                  kPort, kSampleModelId);
    }

    // Constructed with the fixture, before SetUp: the install data's ZL_ICON names the recorder,
    // so each registered or started tray program is the recorder.
    zeltest::ScopedInstallData m_data{{"ZL_ICON", "\"" + Narrow(RecorderPath()) + "\""}};
    std::set<std::wstring> m_filesBefore;
};

TEST_F(TrayEntry, RegistersTheRunEntryWithItsOptionFileAndRemovesBoth) {
    ASSERT_TRUE(Register(true));
    const std::wstring data = RunValue(kSamplePrinterName);
    const std::wstring file = FileOfRunData(data);
    // The Run data quotes the program, names the parameter file after /FU and ends with /EF
    // "HKCU".
    EXPECT_EQ(data, L"\"" + RecorderPath() + L"\" /FU \"" + file + L"\" /EF \"HKCU\"");
    // rfind with position 0 tests for a prefix: the file lies in the temporary folder and its name
    // starts with ZL_.
    EXPECT_EQ(file.rfind(zeltest::TempFolder() + L"ZL_", 0), 0u) << Narrow(file);
    // The file holds UTF-16 lines ending in LF: /P printer, /O port, /M model.
    EXPECT_EQ(zeltest::ReadFileBytes(file),
              Utf16Bytes(L"/P \"KAVRO ZJ5000 series\"\n/O \"FILE:\"\n/M \"ZJ5000\"\n"));

    ASSERT_TRUE(Register(false));
    EXPECT_EQ(RunValue(kSamplePrinterName), L"");
    EXPECT_FALSE(Exists(file));
    // Unregistering again, with nothing left, still succeeds.
    EXPECT_TRUE(Register(false)) << "nothing to remove";
}

TEST_F(TrayEntry, NamesTheEntryByThePortWithoutAPrinterName) {
    // An empty printer name puts the entry under the port's name and leaves /P out of the file.
    ASSERT_TRUE(zel::RegStartupEntry(true, L"", kSampleDriverName, kOtherRunValue, kSampleModelId));
    const std::wstring file = FileOfRunData(RunValue(kOtherRunValue));
    EXPECT_EQ(zeltest::ReadFileBytes(file),
              Utf16Bytes(L"/O \"zeltest other program\"\n/M \"ZJ5000\"\n"));
    // With neither a printer name nor a port there is no name for the entry, and registration
    // fails.
    EXPECT_FALSE(zel::RegStartupEntry(true, L"", kSampleDriverName, L"", kSampleModelId));
}

TEST_F(TrayEntry, DeletesTheOldEntrysFileOnlyAfterTheNewEntryIsWritten) {
    const OldEntryFile old;
    ASSERT_GT(old.data().size() * sizeof(wchar_t), 260u);
    SetRunValue(kSamplePrinterName, old.data());
    ASSERT_TRUE(Register(true));
    const std::wstring file = FileOfRunData(RunValue(kSamplePrinterName));
    EXPECT_TRUE(Exists(file));
    // The old file is found only if the whole Run value, over 260 bytes, is read.
    EXPECT_FALSE(Exists(old.path())) << "the old entry's file is read from its whole data";

    // The icon install's entry replaces it the same way.
    ASSERT_TRUE(RegisterForIconInstall());
    // The second registration deletes the first one's parameter file.
    EXPECT_FALSE(Exists(file));
    EXPECT_TRUE(Exists(FileOfRunData(RunValue(kSamplePrinterName))));
}

TEST_F(TrayEntry, KeepsTheOldEntryWhenNoParameterFileCanBeWritten) {
    const OldEntryFile old;
    SetRunValue(kSamplePrinterName, old.data());
    {
        const ScopedMissingTempFolder missing;
        // With no temporary folder no parameter file can be made, and both calls fail before
        // touching the old entry.
        EXPECT_FALSE(Register(true));
        EXPECT_FALSE(RegisterForIconInstall());
    }
    EXPECT_EQ(RunValue(kSamplePrinterName), old.data());
    EXPECT_TRUE(Exists(old.path()));

    // Nor is an entry written for a tray program that cannot be found.
    const zeltest::ScopedInstallData noProgram{{"ZL_ICON", std::nullopt}};
    EXPECT_FALSE(Register(true));
    EXPECT_FALSE(RegisterForIconInstall());
    EXPECT_EQ(RunValue(kSamplePrinterName), old.data());
    EXPECT_TRUE(Exists(old.path()));
    // The failed calls leave no parameter file behind.
    EXPECT_TRUE(NewParameterFiles().empty());
}

TEST_F(TrayEntry, IconInstallEntryCarriesLengthsInItsParameterFile) {
    ASSERT_TRUE(RegisterForIconInstall());
    const std::wstring data = RunValue(kSamplePrinterName);
    const std::wstring file = FileOfRunData(data);
    EXPECT_EQ(data, L"\"" + RecorderPath() + L"\" /FU \"" + file + L"\" /EF \"HKCU\"");
    EXPECT_EQ(zeltest::ReadFileBytes(file),
              Utf16Bytes(std::wstring(L"/P19 \"KAVRO ZJ5000 series\"\n/O5 \"FILE:\"\n/M "
                                      L"\"ZJ5000\"") +
                         L'\0'));
}

TEST_F(TrayEntry, DeleteStartupRegFindsTheEntryByPrinterOrByItsFile) {
    SetRunValue(kSamplePrinterName, L"\"C:\\tray.exe\" /FU \"C:\\t\\ZL_1.tmp\" /EF \"HKCU\"");
    // The entry is found by the printer's name, even though the file named here (ZL_2) differs
    // from the entry's (ZL_1).
    zel::DeleteStartupReg(kSamplePrinterName, L"C:\\t\\ZL_2.tmp");
    EXPECT_EQ(RunValue(kSamplePrinterName), L"");

    // Without a printer name the walk passes over other programs' entries, long or empty (their
    // names sort before the printer's, as Wine lists values).
    SetRunValue(L"0 zeltest long entry", L"\"C:\\other.exe\" " + std::wstring(300, L'x'));
    SetRunValue(L"0 zeltest empty entry", L"");
    SetRunValue(kSamplePrinterName, L"\"C:\\tray.exe\" /FU \"C:\\t\\ZL_3.tmp\" /EF \"HKCU\"");
    // Without a printer name the entry is found by its parameter file; the long and empty values
    // are passed over and kept.
    zel::DeleteStartupReg(L"", L"C:\\t\\ZL_3.tmp");
    EXPECT_EQ(RunValue(kSamplePrinterName), L"");
    EXPECT_NE(RunValue(L"0 zeltest long entry"), L"");
    DeleteRunValue(L"0 zeltest long entry");
    DeleteRunValue(L"0 zeltest empty entry");
}

TEST_F(TrayEntry, StartsTheTrayProgramWithAnOptionFile) {
    ASSERT_TRUE(
        zel::StartTrayIconExe(true, kSamplePrinterName, kSampleDriverName, kPort, kSampleModelId));
    std::string log = WaitForRecord();
    const auto files = NewParameterFiles();
    ASSERT_EQ(files.size(), 1u) << log;
    const std::string program = "\"" + Narrow(RecorderPath()) + "\"";
    // The recorder escapes the file's line feeds as \n and ends its block with a blank line.
    EXPECT_EQ(log, "command line: " + program + " /FU \"" + Narrow(*files.begin()) +
                       "\"\nparameter file: /P \"KAVRO ZJ5000 series\"\\n/O \"FILE:\"\\n/M "
                       "\"ZJ5000\"\\n\n\n");

    // With the log deleted, WaitForRecord waits for the second start's block, not the first.
    DeleteFileW(RecordLogPath().c_str());
    ASSERT_TRUE(
        zel::StartTrayIconExe(false, kSamplePrinterName, kSampleDriverName, kPort, kSampleModelId));
    log = WaitForRecord();
    // When the first argument is false, /R is added as a last line.
    EXPECT_NE(log.find("parameter file: /P \"KAVRO ZJ5000 series\"\\n/O \"FILE:\"\\n/M "
                       "\"ZJ5000\"\\n/R\\n\n"),
              std::string::npos)
        << log;
}

TEST_F(TrayEntry, PutsTheOptionsOnTheCommandLineWithoutAnOptionFile) {
    {
        const ScopedMissingTempFolder missing;
        ASSERT_TRUE(zel::StartTrayIconExe(false, kSamplePrinterName, kSampleDriverName, kPort,
                                          kSampleModelId));
    }
    // Without a parameter file the options go on the command line, with lengths and /R.
    EXPECT_EQ(WaitForRecord(), "command line: \"" + Narrow(RecorderPath()) +
                                   "\" /P19 \"KAVRO ZJ5000 series\" /O5 \"FILE:\" /M \"ZJ5000\" "
                                   "/R\n\n");
}

TEST_F(TrayEntry, DeletesTheOptionFileWhenTheProgramCannotStart) {
    const std::wstring broken = zeltest::TempFolder() + L"zeltest-broken-tray.exe";
    // Text rather than a program, so starting it fails.
    zeltest::WriteFileBytes(broken, "this is not a program");
    {
        const zeltest::ScopedInstallData data{{"ZL_ICON", "\"" + Narrow(broken) + "\""}};
        EXPECT_FALSE(zel::StartTrayIconExe(true, kSamplePrinterName, kSampleDriverName, kPort,
                                           kSampleModelId));
        EXPECT_FALSE(zel::ExecuteIcon(kSamplePrinterName, kSampleDriverName, kSampleModelId, true));
    }
    DeleteFileW(broken.c_str());
    // Both failed starts deleted the parameter files they had written.
    EXPECT_TRUE(NewParameterFiles().empty());
}

TEST_F(TrayEntry, ExecuteIconHandsOnPrinterModelAndTheRemoveFlag) {
    const struct {
        bool wanted;
        const char* text;
    } cases[] = {
        {true, "/P19 \"KAVRO ZJ5000 series\"\\n/M6 \"ZJ5000\"\\n/I\\n"},
        {false, "/P19 \"KAVRO ZJ5000 series\"\\n/M6 \"ZJ5000\"\\n/R\\n/I\\n"},
    };
    for (const auto& c : cases) {
        DeleteFileW(RecordLogPath().c_str());
        ASSERT_TRUE(
            zel::ExecuteIcon(kSamplePrinterName, kSampleDriverName, kSampleModelId, c.wanted));
        const std::string log = WaitForRecord();
        EXPECT_NE(log.find("command line: \"" + Narrow(RecorderPath()) + "\" /FU \""),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find(std::string("parameter file: ") + c.text + "\n"), std::string::npos)
            << log;
    }
    const zeltest::ScopedInstallData noProgram{{"ZL_ICON", std::nullopt}};
    // Without a ZL_ICON value ExecuteIcon fails.
    EXPECT_FALSE(zel::ExecuteIcon(kSamplePrinterName, kSampleDriverName, kSampleModelId, true));
}

std::wstring OwnExecutable() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

TEST(TrayEntryNames, IsMyTargetPrinterComparesDepExeWithTheRunningProgram) {
    zeltest::EnsureSampleDriver();
    std::wstring upper = OwnExecutable();
    // Upper-cases the path in place, so the second case checks that the comparison ignores case.
    CharUpperW(&upper[0]);
    const struct {
        std::optional<std::string> depExe;
        bool mine;
    } cases[] = {
        {"\"" + Narrow(OwnExecutable()) + "\"", true},
        {"\"" + Narrow(upper) + "\"", true},
        {"\"C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000\\ZLRUN.EXE\"", false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        const zeltest::ScopedInstallData data{{"DepExe", c.depExe}};
        // Only a quoted DepExe naming this test program counts as mine; another path or no DepExe
        // does not.
        EXPECT_EQ(zel::IsMyTargetPrinter(kSamplePrinterName), c.mine) << c.depExe.value_or("none");
    }
    // An unknown printer is never mine.
    EXPECT_FALSE(zel::IsMyTargetPrinter(L"zeltest no such printer"));
}

TEST(TrayEntryNames, FindTheSpoolersNameAndTheDriversValues) {
    zeltest::EnsureSampleDriver();
    EXPECT_EQ(zel::GetRealFriendlyName(kSamplePrinterName), kSamplePrinterName);
    // A server prefix is dropped, leaving the spooler's own printer name; an unknown printer gives
    // "".
    EXPECT_EQ(zel::GetRealFriendlyName(std::wstring(L"\\\\zeltest-server\\") + kSamplePrinterName),
              kSamplePrinterName);
    EXPECT_EQ(zel::GetRealFriendlyName(L"zeltest no such printer"), L"");
    EXPECT_EQ(zel::GetModelID(kSampleDriverName, kSamplePrinterName), kSampleModelId);
    // The model ID is found even without a printer name.
    EXPECT_EQ(zel::GetModelID(kSampleDriverName, L""), kSampleModelId);
    EXPECT_EQ(zel::GetIconPath(kSampleDriverName, kSamplePrinterName),
              L"C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000\\zeltray.exe");
#ifdef _WIN64
    // A 64-bit build never runs under WOW64.
    EXPECT_FALSE(zel::IsWow64());
#else
    wchar_t folder[MAX_PATH] = {};
    // GetSystemWow64DirectoryW returns 0 on a 32-bit system, so a 32-bit build is under WOW64 only
    // when the call succeeds.
    EXPECT_EQ(zel::IsWow64(), GetSystemWow64DirectoryW(folder, MAX_PATH) != 0);
#endif
}

}  // namespace
