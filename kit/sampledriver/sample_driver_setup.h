// Registers the sample driver and a printer that uses it with the system's spooler, as the
// maker's installer would, so that the monitor finds its files through the real driver
// information.
#pragma once

#include <string>

namespace zelkit {

constexpr wchar_t kSampleDriverName[] = L"KAVRO ZJ5000 series";
constexpr wchar_t kSamplePrinterName[] = L"KAVRO ZJ5000 series";
constexpr wchar_t kSampleInstallFolder[] = L"C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000";
constexpr wchar_t kSampleModelId[] = L"ZJ5000";
// Where the bidirectional library's setup program is installed.
constexpr wchar_t kSampleBdApiFolder[] = L"C:\\Program Files\\KAVRO\\BDAPI";

struct SampleDriverSetup {
    std::wstring driverName = kSampleDriverName;
    std::wstring printerName = kSamplePrinterName;
    std::wstring sourceFolder;  // holds ZJDRV.DLL, ZJ5000.INI and ZJINST.DAT
    std::wstring installFolder = kSampleInstallFolder;
    std::wstring bdApiFolder = kSampleBdApiFolder;  // empty: no setup program
};

// Adds the driver (its files are copied to the spooler's driver folder) and the printer on port
// "FILE:", and creates the install folder. Safe to run again: what exists is kept.
bool InstallSampleDriver(const SampleDriverSetup& setup, std::wstring* error);

// Deletes the printer (the driver stays).
bool RemoveSamplePrinter(const std::wstring& printerName);

// The folder this program runs from, with a trailing backslash.
std::wstring ProgramFolder();

// The kit's source files beside the program: "<program folder>kit\".
std::wstring DefaultSampleSourceFolder();

}  // namespace zelkit
