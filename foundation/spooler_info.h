// What the spooler tells about a printer: its driver's files (level 3 driver information) and its
// own settings (level 2 printer information).
#pragma once

#include <optional>
#include <string>

namespace zel {

struct PrinterDriverInfo {
    std::wstring name;
    std::wstring driverPath;  // the driver's main file
    std::wstring dataFile;    // the driver data file, as the spooler holds it
    std::wstring helpFile;
};

struct PrinterInfo {
    std::wstring driverName;
    std::wstring printProcessor;
    std::wstring portName;
    unsigned long attributes = 0;
    unsigned long status = 0;
};

// Nothing when the printer cannot be opened or the information cannot be read. Inside a
// LookupScope (foundation/lookup_scope.h) each printer is asked once.
std::optional<PrinterDriverInfo> ReadPrinterDriverInfo(const std::wstring& printerName);
std::optional<PrinterInfo> ReadPrinterInfo(const std::wstring& printerName);

// The installed driver of this name (compared exactly, case included); nothing when none is.
std::optional<PrinterDriverInfo> ReadInstalledDriverInfo(const std::wstring& driverName);

}  // namespace zel
