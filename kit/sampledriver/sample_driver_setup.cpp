/*
 * Installs the sample printer driver and printer through the spooler, then fills the install
 * folders and records the bidirectional library's folder in the registry; it also removes the
 * printer again. InstallSampleDriver adds the driver on every run, adds the printer only when it
 * cannot be opened, creates the install folder tree, and copies fixed lists of files from the
 * source folder. Copying is skipped when the install folder is empty, and the bidirectional step
 * is skipped when its folder is empty. The first step that fails ends the run and writes its name
 * and the system error code into *error. Without a source folder, files come from "kit\" beside
 * the program.
 */
#include "kit/sampledriver/sample_driver_setup.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

namespace zelkit {
namespace {

// The search starts at index 3 to pass the drive root. Each prefix up to a backslash is created,
// then the whole path, and folders that already exist count as success. For example, "C:\a\b"
// creates "C:\a", then "C:\a\b", because substr with npos takes the whole string.
bool CreateFolderTree(const std::wstring& folder) {
    for (size_t at = folder.find(L'\\', 3);; at = folder.find(L'\\', at + 1)) {
        const std::wstring part = folder.substr(0, at);
        if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
        if (at == std::wstring::npos) return true;
    }
}

// The printer is opened with default access only to test whether it exists, and the handle is
// closed at once.
bool PrinterExists(const std::wstring& printerName) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), &printer, nullptr)) return false;
    ClosePrinter(printer);
    return true;
}

// This reads GetLastError when it runs, so it must be called directly after the step that failed.
std::wstring Describe(const wchar_t* step) {
    return std::wstring(step) + L" failed, error " + std::to_wstring(GetLastError());
}

}  // namespace

// The result keeps the trailing backslash; for example, "C:\tools\run.exe" gives "C:\tools\".
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring file(path);
    return file.substr(0, file.rfind(L'\\') + 1);
}

std::wstring DefaultSampleSourceFolder() { return ProgramFolder() + L"kit\\"; }

bool InstallSampleDriver(const SampleDriverSetup& setup, std::wstring* error) {
    std::wstring source =
        setup.sourceFolder.empty() ? DefaultSampleSourceFolder() : setup.sourceFolder;
    // Every path below is joined by plain concatenation, so the folder must end in a backslash.
    if (source.back() != L'\\') source.push_back(L'\\');

    // Added every time, so that a second run refreshes the driver's files.
    {
        std::wstring driverFile = source + L"ZJDRV.DLL";
        std::wstring dataFile = source + L"ZJ5000.INI";
#if defined(_WIN64)
        const wchar_t* helper = L"ZLAUD64.DLL";
#else
        const wchar_t* helper = L"ZLAUD32.DLL";
#endif
        // A list of names, each ending in a zero, closed by an empty one.
        std::wstring dependents = source + L"ZJINST.DAT";
        // Appending a string with += adds no separator, so each zero is pushed by hand. The
        // closing empty name comes from the string's own terminating zero after the last pushed
        // one.
        dependents.push_back(L'\0');
        dependents += source + helper;
        dependents.push_back(L'\0');
        for (const wchar_t* resources : {L"ZJRES_EN.DLL", L"ZJRES_JA.DLL", L"ZJBMP.DLL"}) {
            dependents += source + resources;
            dependents.push_back(L'\0');
        }
        // The URL library lies beside the driver data file that names it.
        dependents += source + L"ZLURL.DLL";
        dependents.push_back(L'\0');
        DRIVER_INFO_3W info{};
        info.cVersion = 3;
        info.pName = const_cast<wchar_t*>(setup.driverName.c_str());
        info.pDriverPath = &driverFile[0];
        info.pDataFile = &dataFile[0];
        // The driver library also serves as its configuration file; it answers the spooler's
        // device mode request.
        info.pConfigFile = &driverFile[0];
        info.pDependentFiles = &dependents[0];
        // With these flags the spooler copies every listed file from the folders the paths name.
        if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info),
                                 APD_COPY_ALL_FILES | APD_COPY_FROM_DIRECTORY)) {
            *error = Describe(L"AddPrinterDriverEx");
            return false;
        }
    }
    // An existing printer is left as it is; a new one prints to the FILE: port, so no device is
    // needed.
    if (!PrinterExists(setup.printerName)) {
        PRINTER_INFO_2W printer{};
        printer.pPrinterName = const_cast<wchar_t*>(setup.printerName.c_str());
        printer.pPortName = const_cast<wchar_t*>(L"FILE:");
        printer.pDriverName = const_cast<wchar_t*>(setup.driverName.c_str());
        printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
        printer.pDatatype = const_cast<wchar_t*>(L"RAW");
        HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
        if (added == nullptr) {
            *error = Describe(L"AddPrinter");
            return false;
        }
        ClosePrinter(added);
    }
    if (!setup.installFolder.empty() && !CreateFolderTree(setup.installFolder)) {
        *error = Describe(L"CreateDirectory");
        return false;
    }
    // The libraries, the host program, the tray program and the cartridge help files the maker's
    // installer leaves in the install folder.
#if defined(_WIN64)
    const wchar_t* settingsLibrary = L"kvset64.dll";
#else
    const wchar_t* settingsLibrary = L"kvset32.dll";
#endif
    // CopyFileW with FALSE overwrites files already present, so a repeated run refreshes them.
    for (const wchar_t* file : {L"ZJUTIL.DLL", L"ZJUTWND.DLL", L"ZJUTNOSUP.DLL", settingsLibrary,
                                L"ZJRES_EN.DLL", L"ZJRES_JA.DLL", L"ZJBMP.DLL", L"ZJWAV.DLL",
                                L"ZLRUN.EXE", L"zeltray.exe", L"ZJCSIC.CHM", L"ZJCSIC.HLP"}) {
        const std::wstring from = source + file;
        const std::wstring to = setup.installFolder + L"\\" + file;
        if (!setup.installFolder.empty() && !CopyFileW(from.c_str(), to.c_str(), FALSE)) {
            *error = Describe((L"CopyFile " + std::wstring(file)).c_str());
            return false;
        }
    }
    // The monitoring service program the preferences install from the install folder.
    if (!setup.installFolder.empty()) {
        const std::wstring from = source + L"ZLSRV.EXE";
        const std::wstring to = setup.installFolder + L"\\ZLSRV.EXE";
        if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) {
            *error = Describe(L"CopyFile ZLSRV.EXE");
            return false;
        }
    }
    // The ink monitor program, where the install data's "INKMONITOR_NAME" points.
    if (!setup.installFolder.empty()) {
        const std::wstring from = source + L"ZLINKMON.EXE";
        const std::wstring to = setup.installFolder + L"\\ZLINKMON.EXE";
        if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) {
            *error = Describe(L"CopyFile ZLINKMON.EXE");
            return false;
        }
    }
    // The ink-order program, where the install data's "DepExe" points.
    if (!setup.installFolder.empty()) {
        const std::wstring from = source + L"ZLORDER.EXE";
        const std::wstring to = setup.installFolder + L"\\ZLORDER.EXE";
        if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) {
            *error = Describe(L"CopyFile ZLORDER.EXE");
            return false;
        }
    }
    // The bidirectional library's setup program, where the library's install key points.
    if (!setup.bdApiFolder.empty()) {
        const std::wstring from = source + L"bdapiset.exe";
        const std::wstring to = setup.bdApiFolder + L"\\bdapiset.exe";
        // A failure to create the folder is also reported as this copy failure.
        if (!CreateFolderTree(setup.bdApiFolder) || !CopyFileW(from.c_str(), to.c_str(), FALSE)) {
            *error = Describe(L"CopyFile bdapiset.exe");
            return false;
        }
        HKEY info = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\KAVRO\\BDAPIInfo", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &info, nullptr) != ERROR_SUCCESS) {
            *error = Describe(L"RegCreateKeyEx BDAPIInfo");
            return false;
        }
        // The byte count includes the terminating zero, as REG_SZ data requires.
        const DWORD bytes = static_cast<DWORD>((setup.bdApiFolder.size() + 1) * sizeof(wchar_t));
        const LONG stored =
            RegSetValueExW(info, L"InstallDir", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(setup.bdApiFolder.c_str()), bytes);
        RegCloseKey(info);
        if (stored != ERROR_SUCCESS) {
            *error = Describe(L"RegSetValueEx InstallDir");
            return false;
        }
    }
    return true;
}

// Full access is requested because DeletePrinter needs it. False is returned when the printer
// cannot be opened, for example when it is absent, and the handle is closed whether or not the
// delete succeeds.
bool RemoveSamplePrinter(const std::wstring& printerName) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), &printer, &defaults)) {
        return false;
    }
    const BOOL deleted = DeletePrinter(printer);
    ClosePrinter(printer);
    return deleted != FALSE;
}

}  // namespace zelkit
