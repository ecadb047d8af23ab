// The edge with the driver's other libraries: where they are loaded from, and what a fault inside
// one of them does to the caller.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "api/exports.h"
#include "foundation/module_location.h"
#include "foundation/outside_library.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/registry_redirect.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zeltest {
namespace {

// The sample install folder with its trailing backslash, so a file name can be appended directly,
// as the copies and the expected resource paths below do.
const std::wstring kInstallFolder = std::wstring(zelkit::kSampleInstallFolder) + L"\\";

// Cuts the program's full path after its last backslash, keeping that backslash. If
// GetModuleFileNameW writes nothing, rfind gives npos, npos + 1 wraps to 0, and the result is
// empty.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.rfind(L'\\') + 1);
}

// Makes a fresh folder the current one for the life of the object, with a copy of the simulated
// printer in it under the given name.
class CurrentFolderWithLibrary {
  public:
    // The earlier current folder is kept so the destructor can return to it. The test program's
    // own BDAPI.DLL is copied in under the requested name, and only then is the new folder made
    // current.
    explicit CurrentFolderWithLibrary(const std::wstring& fileName) {
        wchar_t previous[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, previous);
        m_previous = previous;
        m_folder = TempFolder() + L"\\zel_current_folder";
        CreateDirectoryW(m_folder.c_str(), nullptr);
        m_file = m_folder + L"\\" + fileName;
        EXPECT_TRUE(CopyFileW((ProgramFolder() + L"BDAPI.DLL").c_str(), m_file.c_str(), FALSE));
        EXPECT_TRUE(SetCurrentDirectoryW(m_folder.c_str()));
    }
    // The earlier folder is made current again before the copy and the folder are deleted.
    // RemoveDirectoryW removes only an empty folder, so the file has to go first.
    ~CurrentFolderWithLibrary() {
        SetCurrentDirectoryW(m_previous.c_str());
        DeleteFileW(m_file.c_str());
        RemoveDirectoryW(m_folder.c_str());
    }
    // A copy would run the destructor twice, restoring the folder and deleting the files a second
    // time.
    CurrentFolderWithLibrary(const CurrentFolderWithLibrary&) = delete;
    CurrentFolderWithLibrary& operator=(const CurrentFolderWithLibrary&) = delete;

    const std::wstring& File() const { return m_file; }

  private:
    std::wstring m_previous;
    std::wstring m_folder;
    std::wstring m_file;
};

// LoadOutsideLibrary accepts bare names found beside the program or in the system folder, and any
// full path, even one into the current folder. It refuses the bare name that only the current
// folder holds, and the empty name.
TEST(OutsideLibraries, AreNeverTakenFromTheCurrentFolder) {
    CurrentFolderWithLibrary current(L"ZELPROBE.DLL");
    // The plain system search would take it: the fixture is what a caller's folder can hold.
    HMODULE plain = LoadLibraryW(L"ZELPROBE.DLL");
    ASSERT_NE(plain, nullptr);
    FreeLibrary(plain);

    // This is the same bare name that LoadLibraryW just loaded from the current folder.
    EXPECT_EQ(zel::LoadOutsideLibrary(L"ZELPROBE.DLL"), nullptr);
    struct Case {
        std::wstring nameOrPath;
        bool loads;
    } const cases[] = {
        {L"BDAPI.DLL", true},                    // beside the program
        {L"kernel32.dll", true},                 // in the system folder
        {ProgramFolder() + L"BDAPI.DLL", true},  // a full path
        {current.File(), true},                  // a full path into the current folder
        {L"", false},
    };
    // Each loaded module is freed, so a module left loaded cannot answer a later load by bare
    // name.
    for (const Case& c : cases) {
        HMODULE module = zel::LoadOutsideLibrary(c.nameOrPath);
        EXPECT_EQ(module != nullptr, c.loads)
            << std::string(c.nameOrPath.begin(), c.nameOrPath.end());
        if (module != nullptr) FreeLibrary(module);
    }
}

// The install data names the status library ZJCWDBD.DLL by bare name, and only the current folder
// holds a file of that name. The status call must answer -53 rather than load it. The reply is
// released whatever it holds.
TEST(OutsideLibraries, TheStatusQueryDoesNotRunALibraryOfTheCurrentFolder) {
    EnsureSampleDriver();
    // The driver names a library by bare name that only the current folder holds.
    ScopedInstallData installData({{"BDAPI32", "\"ZJCWDBD.DLL\""}});
    ScopedScenario scenario(SampleScenario());
    CurrentFolderWithLibrary current(L"ZJCWDBD.DLL");
    // The exports are reached through LoadLibraryW and GetProcAddress, as an outside caller
    // reaches them.
    HMODULE library = LoadLibraryW(L"zelmon.dll");
    ASSERT_NE(library, nullptr);
    auto getStatus = reinterpret_cast<PrGetPrinterStatusFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "PrGetPrinterStatus")));
    auto release = reinterpret_cast<PrReleasePrinterStatusFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "PrReleasePrinterStatus")));
    LPBYTE reply = nullptr;
    EXPECT_EQ(getStatus("KAVRO ZJ5000 series", &reply), -53) << "no library is loaded";
    release(reply);
    FreeLibrary(library);
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
  public:
    // Only the pointer to the name is stored, so the name must outlive the object; the string
    // literals used here do. Passing null in the destructor deletes the variable, so no earlier
    // value is restored.
    ScopedVariable(const wchar_t* name, const wchar_t* value) : m_name(name) {
        SetEnvironmentVariableW(name, value);
    }
    ~ScopedVariable() { SetEnvironmentVariableW(m_name, nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const wchar_t* m_name;
};

// The sample driver's data file, which is also the model's data file here.
std::string DataFile(const std::string& extra, const std::string& printerLibrary) {
    // The extra lines go into the driver information section, before [Language], so each one must
    // end in its own "\r\n", as in "LMWModuleI=ZJLMW.DLL\r\n".
    return "[User Mode Printer Driver Information]\r\nSADatI=ZJINST.DAT\r\n" + extra +
           "[Language]\r\nENU=09,01\r\n[ENU]\r\nResDll=ZJRES_EN.DLL\r\n"
           "[ZJ5000]\r\nPrnDll=" +
           printerLibrary + "\r\n";
}

// For each test, Profile points at ZJ5000.INI in the driver folder, so the data file a test writes
// there is the one that is read.
class FaultingLibraries : public ::testing::Test {
  protected:
    void SetUp() override { EnsureSampleDriver(); }
    std::wstring DataFilePath() { return InstalledDriverFolder() + L"\\ZJ5000.INI"; }
    // Copies the named library from the kit's sample source into the install folder, replacing any
    // earlier copy.
    void CopyKitLibrary(const wchar_t* name) {
        ASSERT_TRUE(CopyFileW((zelkit::DefaultSampleSourceFolder() + name).c_str(),
                              (kInstallFolder + name).c_str(), FALSE));
    }

    ScopedInstallData m_installData{{"Profile", "DRIVERDIR+\"\\ZJ5000.INI\""}};
};

// Each case names the wrapper entry to fault in ZEL_LMW_FAULT. A fault in LMWInitialize or
// LMWGetLibraryPath gives the language's ResDll, ZJRES_EN.DLL. A fault in LMWUnInitialize, or no
// fault, keeps the wrapper's answer, ZJUIRES.DLL.
TEST_F(FaultingLibraries, AFaultingLanguageWrapperCountsAsNoWrapper) {
    CopyKitLibrary(L"ZJLMW.DLL");
    ScopedFileContent dataFile(
        DataFilePath(),
        DataFile("LMWModuleI=ZJLMW.DLL\r\nZEL3UIRESModuleI=ZJUIRES.DLL\r\n", "zelmon.dll"));
    // A two-byte file stands at the path the wrapper answers.
    ScopedFileContent uiLibrary(kInstallFolder + L"ZJUIRES.DLL", "MZ");
    struct Case {
        const wchar_t* faultingEntry;
        const wchar_t* resourceLibrary;
    } const cases[] = {
        {L"LMWInitialize", L"ZJRES_EN.DLL"},
        {L"LMWGetLibraryPath", L"ZJRES_EN.DLL"},
        {L"LMWUnInitialize", L"ZJUIRES.DLL"},  // the answer came before the fault
        {L"", L"ZJUIRES.DLL"},
    };
    for (const Case& c : cases) {
        ScopedVariable fault(L"ZEL_LMW_FAULT", c.faultingEntry);
        std::wstring path;
        EXPECT_TRUE(zel::GetResPath(zelkit::kSampleDriverName, zelkit::kSampleModelId,
                                    zelkit::kSamplePrinterName, &path));
        // lstrlenW bounds the wide entry name, which is narrowed only for the failure message.
        EXPECT_EQ(path, kInstallFolder + c.resourceLibrary)
            << std::string(c.faultingEntry, c.faultingEntry + lstrlenW(c.faultingEntry));
    }
    // The wrapper copy is removed so later tests do not find a wrapper in the install folder.
    DeleteFileW((kInstallFolder + L"ZJLMW.DLL").c_str());
}

// A fault in ZlaudOpenKey leaves the key closed. A fault in ZlaudQueryValue opens the key but
// reads 0. A fault in ZlaudCloseKey still gives the value 1, which was read before the fault.
TEST_F(FaultingLibraries, AFaultingInstallDataHelperAnswersAsAMissingValue) {
    struct Case {
        const wchar_t* faultingEntry;
        bool opens;
        DWORD value;
    } const cases[] = {
        {L"ZlaudOpenKey", false, 0},
        {L"ZlaudQueryValue", true, 0},
        {L"ZlaudCloseKey", true, 1},
        {L"", true, 1},
    };
    for (const Case& c : cases) {
        ScopedVariable fault(L"ZEL_AUD_FAULT", c.faultingEntry);
        zel::RegistryRedirectScope redirect(zel::kRedirectByPrinter, zelkit::kSamplePrinterName);
        ASSERT_EQ(redirect.Result(), 1);
        zel::MachineKeyReader common(zel::layout::kZelCommonKey);
        EXPECT_EQ(common.IsOpen(), c.opens);
        EXPECT_EQ(common.QueryDword(zel::layout::kRstFreplace), c.value);
    }
}

// KVLTarget is deleted before and after the call, so the run starts without the key and leaves
// none behind.
TEST_F(FaultingLibraries, AFaultingPrinterLibraryLeavesTheKeyWithoutDefaults) {
    CopyKitLibrary(L"ZJPRNFLT.DLL");
    ScopedFileContent dataFile(DataFilePath(), DataFile("", "ZJPRNFLT.DLL"));
    zel::RegistryKey data(HKEY_CURRENT_USER, zel::layout::kZelDataKey, false, KEY_ALL_ACCESS);
    data.DeleteKeyTree(L"KVLTarget");
    // Both flags start true, so a false afterwards shows that the call wrote it.
    bool network = true;
    bool created = true;
    std::wstring keyPath;
    const int result = zel::GetCurrentUserKey(zelkit::kSamplePrinterName, L"FILE:",
                                              zelkit::kSampleModelId, &network, &keyPath, &created);
    EXPECT_NE(result, 0);
    EXPECT_FALSE(created);
    EXPECT_FALSE(keyPath.empty()) << "the key itself is made";
    data.DeleteKeyTree(L"KVLTarget");
    DeleteFileW((kInstallFolder + L"ZJPRNFLT.DLL").c_str());
}

}  // namespace
}  // namespace zeltest
