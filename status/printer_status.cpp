/*
 * Holds one status as copies: the table row, the decoded record when one is given, and the picture
 * set. Because of the copies, the object stays valid after the StatusClassInfo's pointers are
 * gone. IsEMFSpool asks the printer queue for a job's data type.
 */
#include "status/printer_status.h"

#include "foundation/printer_queue.h"
#include "foundation/trace.h"

namespace zel {

CPrinterStatus::CPrinterStatus(const StatusClassInfo& info, bool commandChannelReady)
    : m_bRecord(info.pStatusBuff != nullptr),
      m_row(info.row),
      m_dwType(info.dwType),
      m_troubleText(info.troubleText),
      m_troubleResource(info.troubleResource),
      m_troubleParam(info.troubleParam),
      m_bCommandChannelReady(commandChannelReady) {
    // The record and the picture set are copied by value, so the caller's buffers may be released
    // afterwards.
    if (info.pStatusBuff != nullptr) m_record = *info.pStatusBuff;
    if (info.pictureSet != nullptr) m_pictureSet = *info.pictureSet;
}

// Without a record the job id is 0.
DWORD CPrinterStatus::GetStatusJobID() const { return m_bRecord ? m_record.JobId : 0; }

int CPrinterStatus::IsEMFSpool(DWORD dwJobId, const std::wstring& printerName,
                               const std::wstring& portName) {
    TraceScope scope(L"CPrinterStatus::IsEMFSpool");
    TraceWrite(scope, L"JobID : %d, PrinterName : %ls, PortName : %ls\n", static_cast<int>(dwJobId),
               printerName.c_str(), portName.c_str());
    // The port name is used only when the printer name is empty; with both empty, the answer is 0.
    const std::wstring& name = printerName.empty() ? portName : printerName;
    if (name.empty()) return 0;
    const std::optional<std::wstring> dataType =
        CurrentPrinterQueue().ReadJobDataType(name, dwJobId, 1);
    if (!dataType) return 0;
    // The data type is matched as a substring, so "NT EMF 1.008" gives 1 and "RAW" gives 0.
    const int emf = dataType->find(L"EMF") != std::wstring::npos ? 1 : 0;
    TraceWrite(scope, L"DataType : %ls\n", dataType->c_str());
    TraceWrite(scope, L"bEMFSpool : %d\n", emf);
    return emf;
}

}  // namespace zel
