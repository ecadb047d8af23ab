// The status window's offer of a tray icon: when the user wants one for the printer but the
// Run key does not start it yet, the host program is started to ask with the entry dialog.
#pragma once

#include <string>

namespace zel {

// The parameter file's text for the host program: "/TD", a line feed, then "/P" with the name's
// length in characters, a blank and the name in double quotes.
std::wstring TrayEntryParameterText(const std::wstring& printerName);

// printerKey is the printer's key under HKCU. When its "TrayIconEnable" is on, the user's Run key
// has no value for the printer (named by the port when the printer name is empty) and no entry
// dialog is open for it, starts the driver's host program ("ZL_RUN", else ZLRUN.EXE in the install
// folder) with a parameter file asking for the entry dialog. True when the program was started.
bool StartTrayIconEntryIfWanted(const std::wstring& printerKey, const std::wstring& printerName,
                                const std::wstring& portName, const std::wstring& driverName,
                                const std::wstring& modelId);

}  // namespace zel
