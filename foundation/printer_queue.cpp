/*
 * Answers questions about a printer's queue through the spooler. Each call opens the printer with
 * a PrinterHandle that lasts only for that call and closes on return. Sized spooler calls go in
 * two steps, one to learn the size and one into a buffer of that size, with limits on how much is
 * read. The base PrinterQueue gives "not known" answers for the optional questions, so a test's
 * queue may override only some of them. CurrentPrinterQueue returns that test queue when one is
 * installed, and SpoolerPrinterQueue always returns the spooler.
 */
#include "foundation/printer_queue.h"

#include <winspool.h>

#include <cstring>
#include <optional>
#include <vector>

#include "foundation/spooler_info.h"

namespace zel {
namespace {

// Far more than a queue window shows; a request above it is cut to it.
constexpr DWORD kMaxListedJobs = 256;
// Far more than a printer's setting holds; larger data is not read.
constexpr DWORD kMaxPrinterDataSize = 0x10000;

class PrinterHandle {
  public:
    explicit PrinterHandle(const std::wstring& printerName, DWORD access = PRINTER_ACCESS_USE) {
        PRINTER_DEFAULTSW defaults{};
        defaults.DesiredAccess = access;
        // A failed open leaves the handle null; each method here checks Get() before using it.
        if (!OpenPrinterW(const_cast<LPWSTR>(printerName.c_str()), &m_handle, &defaults)) {
            m_handle = nullptr;
        }
    }
    ~PrinterHandle() {
        if (m_handle != nullptr) ClosePrinter(m_handle);
    }
    // The class cannot be copied, so the handle is closed exactly once.
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;
    HANDLE Get() const { return m_handle; }

  private:
    HANDLE m_handle = nullptr;
};

std::wstring TextOf(LPCWSTR text) { return text != nullptr ? std::wstring(text) : std::wstring(); }

// The job's information at `level`, asked for its size first; empty when it cannot be read.
std::vector<BYTE> ReadJob(HANDLE printer, DWORD jobId, DWORD level) {
    DWORD needed = 0;
    GetJobW(printer, jobId, level, nullptr, 0, &needed);
    // A size of 0, or one above 0x100000 bytes, is treated as unreadable.
    if (needed == 0 || needed > 0x100000) return {};
    std::vector<BYTE> buffer(needed);
    if (!GetJobW(printer, jobId, level, buffer.data(), needed, &needed)) return {};
    return buffer;
}

class SpoolerQueue : public PrinterQueue {
  public:
    bool HasQueuedJob(const std::wstring& printerName) override {
        PrinterHandle printer(printerName);
        if (printer.Get() == nullptr) return false;
        DWORD needed = 0;
        DWORD returned = 0;
        // Only the size of the first job's level-1 information is asked for; a size above 0 means
        // at least one job exists.
        EnumJobsW(printer.Get(), 0, 1, 1, nullptr, 0, &needed, &returned);
        return needed > 0;
    }

    bool ReadState(const std::wstring& printerName, DWORD* attributes, DWORD* status) override {
        const std::optional<PrinterInfo> info = ReadPrinterInfo(printerName);
        if (!info) return false;
        *attributes = info->attributes;
        *status = info->status;
        return true;
    }

    std::optional<std::vector<QueuedJob>> ListFirstJobs(const std::wstring& printerName,
                                                        DWORD count) override {
        PrinterHandle printer(printerName);
        if (printer.Get() == nullptr) return std::nullopt;
        // For example, a request for 1000 jobs lists at most 256, and a request for 0 gives an
        // empty list.
        count = count < kMaxListedJobs ? count : kMaxListedJobs;
        std::vector<QueuedJob> jobs;
        if (count == 0) return jobs;
        DWORD needed = 0;
        DWORD returned = 0;
        if (!EnumJobsW(printer.Get(), 0, count, 1, nullptr, 0, &needed, &returned) &&
            GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return std::nullopt;
        }
        if (needed == 0) return jobs;
        // The spooler may add jobs between the two calls; what it then says is too small is read
        // as no answer rather than trusted.
        std::vector<BYTE> buffer(needed);
        if (!EnumJobsW(printer.Get(), 0, count, 1, buffer.data(), needed, &needed, &returned)) {
            return std::nullopt;
        }
        // returned is cut to count and then checked against the buffer size, so the loop below
        // never reads past the buffer.
        returned = returned < count ? returned : count;
        if (static_cast<size_t>(returned) * sizeof(JOB_INFO_1W) > buffer.size()) {
            return std::nullopt;
        }
        const auto* infos = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
        for (DWORD index = 0; index < returned; ++index) {
            jobs.push_back(QueuedJob{infos[index].JobId, TextOf(infos[index].pDocument),
                                     TextOf(infos[index].pDatatype), infos[index].Status});
        }
        return jobs;
    }

    bool IsJobKnown(const std::wstring& printerName, DWORD jobId) override {
        PrinterHandle printer(printerName);
        if (printer.Get() == nullptr) return false;
        DWORD needed = 0;
        // A size above 0 means the spooler still has the job; the job information itself is never
        // read.
        GetJobW(printer.Get(), jobId, 1, nullptr, 0, &needed);
        return needed > 0;
    }

    std::optional<std::wstring> ReadJobDataType(const std::wstring& printerName, DWORD jobId,
                                                DWORD level) override {
        PrinterHandle printer(printerName);
        if (printer.Get() == nullptr) return std::nullopt;
        // Level 2 reads JOB_INFO_2W; any other level falls back to level 1.
        if (level == 2) {
            const std::vector<BYTE> job = ReadJob(printer.Get(), jobId, 2);
            // A buffer smaller than the structure gives no answer.
            if (job.size() < sizeof(JOB_INFO_2W)) return std::nullopt;
            return TextOf(reinterpret_cast<const JOB_INFO_2W*>(job.data())->pDatatype);
        }
        const std::vector<BYTE> job = ReadJob(printer.Get(), jobId, 1);
        if (job.size() < sizeof(JOB_INFO_1W)) return std::nullopt;
        return TextOf(reinterpret_cast<const JOB_INFO_1W*>(job.data())->pDatatype);
    }

    bool CancelJob(const std::wstring& printerName, DWORD jobId) override {
        PrinterHandle printer(printerName);
        if (printer.Get() == nullptr) return false;
        // Level 0 with JOB_CONTROL_DELETE passes no job information, only the command.
        return SetJobW(printer.Get(), jobId, 0, nullptr, JOB_CONTROL_DELETE) != FALSE;
    }

    std::optional<uint32_t> ReadPrinterDataNumber(const std::wstring& printerName,
                                                  const std::wstring& valueName) override {
        PrinterHandle printer(printerName);
        if (printer.Get() == nullptr) return std::nullopt;
        LPWSTR name = const_cast<LPWSTR>(valueName.c_str());
        DWORD type = 0;
        DWORD needed = 0;
        // Work goes on only for ERROR_MORE_DATA with a size from 1 to 0x10000; data that is
        // absent, or that fits an empty buffer, gives nothing.
        if (GetPrinterDataW(printer.Get(), name, &type, nullptr, 0, &needed) != ERROR_MORE_DATA ||
            needed == 0 || needed > kMaxPrinterDataSize) {
            return std::nullopt;
        }
        // The buffer holds at least 4 bytes, so the copy below stays in range. For example, 2
        // bytes of data fill the low bytes, and the rest stay 0.
        std::vector<BYTE> data(needed < sizeof(uint32_t) ? sizeof(uint32_t) : needed);
        if (GetPrinterDataW(printer.Get(), name, &type, data.data(), needed, &needed) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        uint32_t value = 0;
        memcpy(&value, data.data(), sizeof(value));
        return value;
    }
};

SpoolerQueue g_spooler;
PrinterQueue* g_standIn = nullptr;

}  // namespace

// These base answers mean "not known": no job list, job unknown, no data type, not cancelled and
// no number.
std::optional<std::vector<QueuedJob>> PrinterQueue::ListFirstJobs(const std::wstring&, DWORD) {
    return std::nullopt;
}

bool PrinterQueue::IsJobKnown(const std::wstring&, DWORD) { return false; }

std::optional<std::wstring> PrinterQueue::ReadJobDataType(const std::wstring&, DWORD, DWORD) {
    return std::nullopt;
}

bool PrinterQueue::CancelJob(const std::wstring&, DWORD) { return false; }

std::optional<uint32_t> PrinterQueue::ReadPrinterDataNumber(const std::wstring&,
                                                            const std::wstring&) {
    return std::nullopt;
}

PrinterQueue& CurrentPrinterQueue() { return g_standIn != nullptr ? *g_standIn : g_spooler; }

PrinterQueue& SpoolerPrinterQueue() { return g_spooler; }

void SetPrinterQueueForTests(PrinterQueue* standIn) { g_standIn = standIn; }

}  // namespace zel
