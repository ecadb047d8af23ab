// What the tests under Wine share: the sample driver registered with the spooler, and scoped
// changes to its install data, its driver data file and the simulated printer's scenario.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>

namespace zeltest {

// Installs the sample driver and printer once per test program.
void EnsureSampleDriver();

// The folder the spooler copied the sample driver's files to, without a trailing backslash.
std::wstring InstalledDriverFolder();

// Replaces a file for the life of the object and puts the old content back afterwards.
class ScopedFileContent {
  public:
    ScopedFileContent(std::wstring path, const std::string& content);
    ~ScopedFileContent();
    ScopedFileContent(const ScopedFileContent&) = delete;
    ScopedFileContent& operator=(const ScopedFileContent&) = delete;

  private:
    std::wstring m_path;
    std::optional<std::string> m_previous;
};

// The sample install data with some values of the driver key changed: a value mapped to nothing
// is left out; the data field is written as given (quote texts yourself).
std::string SampleInstallData(
    const std::map<std::string, std::optional<std::string>>& changes = {});

// The sample driver's install data replaced for the life of the object.
using InstallDataChange = std::pair<const std::string, std::optional<std::string>>;

class ScopedInstallData : public ScopedFileContent {
  public:
    explicit ScopedInstallData(std::initializer_list<InstallDataChange> changes);
};

// A scenario for the simulated printer, named by ZEL_SIM_SCENARIO for the life of the object.
class ScopedScenario {
  public:
    explicit ScopedScenario(const std::string& text);
    ~ScopedScenario();
    ScopedScenario(const ScopedScenario&) = delete;
    ScopedScenario& operator=(const ScopedScenario&) = delete;

  private:
    std::wstring m_path;
};

// The sample printer's scenario: a status channel, a command channel and one text reply.
// extraLines go inside the printer's block.
std::string SampleScenario(
    const std::string& deviceId = "MFG:KAVRO;CMD:BDC;MDL:ZJ5000;CLS:PRINTER;",
    const std::string& channels =
        "channel 0x10000005 mode 0x3\n"
        "channel 0x4 mode 0x4\n",
    const std::string& extraLines = "");

// The reply in SampleScenario.
extern const char kSampleReply[];

std::string ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const std::string& content);
std::wstring TempFolder();

// Stops and deletes a service a test left behind, without the code under test.
void DeleteServiceIfPresent(const wchar_t* name);

// Deletes a machine key with everything below it in the registry view given: a 32-bit test that
// made a key in the 64-bit view must remove it from there too.
void DeleteMachineKeyTree(const std::wstring& key, REGSAM view);

// A program's exit code and what it printed.
struct ProgramRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;
};

// Runs zelquery.exe from this program's folder with the arguments, as a user runs it, and
// collects what it prints (at most a minute).
ProgramRun RunZelquery(const std::wstring& arguments);

// A path of the build machine ("/a/b") as Wine's programs see it ("Z:\a\b").
std::wstring HostPath(const char* path);

// An EnumThreadWindows/EnumWindows callback: the first visible dialog ("#32770") into the HWND
// that the LPARAM points at.
BOOL CALLBACK TakeVisibleDialog(HWND window, LPARAM result);

}  // namespace zeltest
