#include "foundation/printer_queue.h"

#include <winspool.h>

#include <optional>

#include "foundation/spooler_info.h"

namespace zel {
namespace {

class PrinterHandle {
  public:
    explicit PrinterHandle(const std::wstring& printerName) {
        PRINTER_DEFAULTSW defaults{};
        defaults.DesiredAccess = PRINTER_ACCESS_USE;
        if (!OpenPrinterW(const_cast<LPWSTR>(printerName.c_str()), &m_handle, &defaults)) {
            m_handle = nullptr;
        }
    }
    ~PrinterHandle() {
        if (m_handle != nullptr) ClosePrinter(m_handle);
    }
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;
    HANDLE Get() const { return m_handle; }

  private:
    HANDLE m_handle = nullptr;
};

class SpoolerQueue : public PrinterQueue {
  public:
    bool HasQueuedJob(const std::wstring& printerName) override {
        PrinterHandle printer(printerName);
        if (printer.Get() == nullptr) return false;
        DWORD needed = 0;
        DWORD returned = 0;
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
};

SpoolerQueue g_spooler;
PrinterQueue* g_standIn = nullptr;

}  // namespace

PrinterQueue& CurrentPrinterQueue() { return g_standIn != nullptr ? *g_standIn : g_spooler; }

void SetPrinterQueueForTests(PrinterQueue* standIn) { g_standIn = standIn; }

}  // namespace zel
