/*
 * Opens the printer and starts a document whose output goes to a temporary file, keeping the
 * printer handle so the job stays listed. End finishes the document, closes the printer, deletes
 * the file and clears the handle, so the destructor's later call does nothing.
 */
#include "tests/wine/held_job.h"

#include <winspool.h>

namespace zeltest {
namespace {

// Each job prints to a file of its own, so that several may be held at once.
std::wstring OutputFile() {
    // Shared by every job of the process; the interlocked increment keeps each file name distinct.
    static LONG count = 0;
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"held-job-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(InterlockedIncrement(&count)) + L".prn";
}

}  // namespace

HeldJob::HeldJob(const wchar_t* printer, const wchar_t* document) : m_output(OutputFile()) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(const_cast<LPWSTR>(printer), &m_printer, &defaults)) {
        m_printer = nullptr;
        return;
    }
    DOC_INFO_1W doc{};
    doc.pDocName = const_cast<LPWSTR>(document);
    doc.pOutputFile = const_cast<LPWSTR>(m_output.c_str());
    m_jobId = StartDocPrinterW(m_printer, 1, reinterpret_cast<BYTE*>(&doc));
}

void HeldJob::End() {
    if (m_printer == nullptr) return;
    if (m_jobId != 0) EndDocPrinter(m_printer);
    ClosePrinter(m_printer);
    m_printer = nullptr;
    DeleteFileW(m_output.c_str());
}

}  // namespace zeltest
