// The status object: one row of the status information table with the decoded record it came
// from and the trouble-shooting decision. Made by CStatusInfo::CreateStatusObject and owned by
// whoever asked for it.
#pragma once

#include <windows.h>

#include <string>

#include "status/ink_status_url.h"
#include "status/status_record.h"
#include "status/status_tables.h"

namespace zel {

// Trouble-shooting types.
constexpr DWORD kTroubleNone = 0;
constexpr DWORD kTroubleHelpText = 2;
constexpr DWORD kTroubleInkUtility = 3;
constexpr DWORD kTroubleInkWindow = 4;
constexpr DWORD kTroubleSetupUtility = 5;
constexpr DWORD kTroublePaperJamWindow = 6;

// First id of the help text resources (binary data), plus the trouble-shooting number.
constexpr int kHelpTextResourceBase = 11010;

struct StatusClassInfo {
    const StatusRecord* pStatusBuff = nullptr;  // none unless the status came from a kind-1 reply
    StatusInfoRow row{};
    const PictureSet* pictureSet = nullptr;
    DWORD dwType = kTroubleNone;
    std::wstring troubleText;  // always empty
    int troubleResource = 0;   // the help text resource id, for type 2
    int16_t troubleParam = 0;
};

class CPrinterStatus {
  public:
    CPrinterStatus(const StatusClassInfo& info, bool commandChannelReady);
    virtual ~CPrinterStatus() = default;

    bool HasRecord() const { return m_bRecord; }
    const StatusRecord& Record() const { return m_record; }
    const StatusInfoRow& Row() const { return m_row; }
    const PictureSet& Pictures() const { return m_pictureSet; }
    int StatusNo() const { return m_row.statusNo; }
    int SimpleStatusNo() const { return m_row.simpleNo; }
    int NotifyCategory() const { return m_row.notifyCategory; }
    DWORD TroubleType() const { return m_dwType; }
    const std::wstring& TroubleText() const { return m_troubleText; }
    int TroubleResource() const { return m_troubleResource; }
    int16_t TroubleParam() const { return m_troubleParam; }
    bool CommandChannelReady() const { return m_bCommandChannelReady; }

    // The job being printed, 0 without a record.
    DWORD GetStatusJobID() const;
    // 1 when the spooler holds the job as EMF (its data type contains "EMF"), else 0. The
    // printer is found by its name, or by the port name when the name is empty.
    static int IsEMFSpool(DWORD dwJobId, const std::wstring& printerName,
                          const std::wstring& portName);
    // The ink-status part of the maker's addresses for this status's record.
    std::wstring GetInkStatusURL(int headerFlag, const InkStatusUrlSource& source) const {
        return zel::GetInkStatusURL(m_bRecord ? &m_record : nullptr, headerFlag, source);
    }

  private:
    bool m_bRecord = false;
    StatusRecord m_record{};
    StatusInfoRow m_row{};
    PictureSet m_pictureSet{};
    DWORD m_dwType = kTroubleNone;
    std::wstring m_troubleText;
    int m_troubleResource = 0;
    int16_t m_troubleParam = 0;
    bool m_bCommandChannelReady = false;
};

}  // namespace zel
