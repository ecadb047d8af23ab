// Starts the driver's ink monitor program for one ink that ran low ("L") or out ("E"), once per
// notice: the program holds a mutex named after the printer and the ink while it shows one, and
// the ink's "Popup" under the printer's key remembers which notice was started.
#pragma once

#include "window/ink_supply_launchers.h"

namespace zel {

// 1 when the program was started, 0 otherwise: a notice for the ink is on screen, the notice is
// not due, the install data names no program ("INKMONITOR_NAME"), a name or the kind cannot go
// into the option file, or the start failed (its option file is then deleted and "Popup" kept).
// The program's path is quoted on its command line; its options travel in a file named by "/FU".
int LaunchInkMonitor(const InkSupplyPrinter& printer, const wchar_t* kind, int inkIndex);

// The same, for callers that do not need the answer.
void InkMonitorExec(const InkSupplyPrinter& printer, const wchar_t* kind, int inkIndex);

}  // namespace zel
