// What the spooler knows about a printer's queue: whether a job is queued and whether the user
// set the printer to work offline. One small interface, so tests can stand in for the parts of a
// spooler that cannot be driven (job lists, the offline switch).
#pragma once

#include <windows.h>

#include <string>

namespace zel {

class PrinterQueue {
  public:
    virtual ~PrinterQueue() = default;
    // True when the spooler lists at least one job for the printer.
    virtual bool HasQueuedJob(const std::wstring& printerName) = 0;
    // The printer's attributes and status (level 2); false when they cannot be read.
    virtual bool ReadState(const std::wstring& printerName, DWORD* attributes, DWORD* status) = 0;
};

// The spooler, or the stand-in a test installed.
PrinterQueue& CurrentPrinterQueue();
// nullptr goes back to the spooler. The stand-in must outlive its use.
void SetPrinterQueueForTests(PrinterQueue* standIn);

}  // namespace zel
