// The names the tray icon entry works with: the spooler's own printer name, the tray program and
// the model of a driver, and whether a printer is served by the running program.
#pragma once

#include <string>

namespace zel {

// The printer name the spooler reports for the name, else for its part after the last backslash;
// empty when neither can be read.
std::wstring GetRealFriendlyName(const std::wstring& name);

// True when the printer's driver names the running program's executable as "DepExe" in its
// install data (compared without regard to case).
bool IsMyTargetPrinter(const std::wstring& printerName);

// The raw "ZL_ICON" value of the driver's install data (the printer's, when one is named); empty
// when there is none.
std::wstring GetIconPath(const std::wstring& driverName, const std::wstring& printerName);

// The "ModelID" value of the driver's install data; empty when there is none.
std::wstring GetModelID(const std::wstring& driverName, const std::wstring& printerName);

// True when the process runs under 32-bit emulation on a 64-bit system.
bool IsWow64();

}  // namespace zel
