// What the spooler knows about a printer's queue: whether a job is queued, the first jobs, one
// job's data type, a printer's data, whether the user set the printer to work offline, and
// cancelling a job. One small interface, so tests can stand in for the parts of a spooler that
// cannot be driven (job lists, data types, cancelling, printer data of a shared printer, the
// offline switch).
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel {

struct QueuedJob {
    DWORD jobId = 0;
    std::wstring document;
    std::wstring dataType;  // "RAW", "NT EMF 1.008", ...
    DWORD status = 0;       // JOB_STATUS_ bits
};

class PrinterQueue {
  public:
    virtual ~PrinterQueue() = default;
    // True when the spooler lists at least one job for the printer.
    virtual bool HasQueuedJob(const std::wstring& printerName) = 0;
    // The printer's attributes and status (level 2); false when they cannot be read.
    virtual bool ReadState(const std::wstring& printerName, DWORD* attributes, DWORD* status) = 0;

    // A stand-in answers only what it stands in for; what it leaves out is not known.

    // The first jobs of the queue, at most `count`, in queue order; nothing when the queue
    // cannot be read.
    virtual std::optional<std::vector<QueuedJob>> ListFirstJobs(const std::wstring& printerName,
                                                                DWORD count);
    // Whether the spooler still knows the job.
    virtual bool IsJobKnown(const std::wstring& printerName, DWORD jobId);
    // The job's data type as its information at `level` (1 or 2) gives it; nothing when the job
    // cannot be read. Empty when the spooler gives none.
    virtual std::optional<std::wstring> ReadJobDataType(const std::wstring& printerName,
                                                        DWORD jobId, DWORD level);
    // Asks the spooler to cancel the job; true when it accepted.
    virtual bool CancelJob(const std::wstring& printerName, DWORD jobId);
    // The first 32-bit value of the printer's data `valueName`: nothing when the size question
    // does not answer "more data" with a size above 0, or the data cannot be read.
    virtual std::optional<uint32_t> ReadPrinterDataNumber(const std::wstring& printerName,
                                                          const std::wstring& valueName);
};

// The spooler, or the stand-in a test installed.
PrinterQueue& CurrentPrinterQueue();
// The spooler itself, for stand-ins that pass some questions on.
PrinterQueue& SpoolerPrinterQueue();
// nullptr goes back to the spooler. The stand-in must outlive its use.
void SetPrinterQueueForTests(PrinterQueue* standIn);

}  // namespace zel
