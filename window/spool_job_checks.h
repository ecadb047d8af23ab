// The spool job checks that ask the spooler or the progress meter: waiting for a job printed to
// a port file, and whether a job's progress is followed through the print server.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "window/progress_meter_interface.h"

namespace zel {

// Makes the temporary progress meter WaitForPrintingCompletion works with; nullptr when none
// can be made.
using TemporaryProgressMeterMaker = std::unique_ptr<ProgressMeterInterface> (*)();
// The library's own meter is put here where it is built; tests put a stand-in. nullptr: no
// meter, and the wait answers 0.
void SetTemporaryProgressMeterMaker(TemporaryProgressMeterMaker maker);
TemporaryProgressMeterMaker CurrentTemporaryProgressMeterMaker();

// Hands the job to a temporary progress meter with every wait reason acknowledged by itself and
// no progress display, then ends the meter: returns once its progress thread has noticed the
// end, not when the job has printed. 0 when the meter cannot be made or initialised, else 1.
int WaitForPrintingCompletion(const std::wstring& printerName, const std::wstring& portName,
                              DWORD jobId);

// Whether the progress of `startJobId` on the printer is followed through the print server's
// port monitor: a UNC printer whose job is spooled as EMF and whose server despools it.
bool DecideRemoteProgress(const std::wstring& printerName, DWORD startJobId);

}  // namespace zel
