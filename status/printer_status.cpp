#include "status/printer_status.h"

namespace zel {

CPrinterStatus::CPrinterStatus(const StatusClassInfo& info, bool commandChannelReady)
    : m_bRecord(info.pStatusBuff != nullptr),
      m_row(info.row),
      m_dwType(info.dwType),
      m_troubleText(info.troubleText),
      m_troubleResource(info.troubleResource),
      m_troubleParam(info.troubleParam),
      m_bCommandChannelReady(commandChannelReady) {
    if (info.pStatusBuff != nullptr) m_record = *info.pStatusBuff;
    if (info.pictureSet != nullptr) m_pictureSet = *info.pictureSet;
}

DWORD CPrinterStatus::GetStatusJobID() const { return m_bRecord ? m_record.JobId : 0; }

}  // namespace zel
