// Starting a printer's tray program at once, to show its icon or to take it away.
#pragma once

#include <string>

namespace zel {

// Starts "ZL_ICON" (else ZLICON.EXE in the install folder) with an option file holding printer,
// port, model and, when show is false, the remove flag. Without an option file the options go on
// the command line. The option file is deleted when the start fails. True when started.
bool StartTrayIconExe(bool show, const std::wstring& printerName, const std::wstring& driverName,
                      const std::wstring& portName, const std::wstring& modelId);

// Starts the raw "ZL_ICON" program for an icon install with a parameter file naming printer and
// model, the remove flag when the icon is not wanted, and "/I". True when started.
bool ExecuteIcon(const std::wstring& printerName, const std::wstring& driverName,
                 const std::wstring& modelId, bool iconWanted);

}  // namespace zel
