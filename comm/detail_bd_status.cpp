/*
 * Polls a printer's status on the status thread. After a start delay, BdStatusThreadMain ticks
 * once a second and calls Poll whenever the period Poll last returned has passed. Poll decides
 * whether a job is printing by whether a named file mapping exists. While one is printing, it
 * takes the communication status and reply from the printer's registry key. Otherwise it checks
 * the device ID model once, then opens the status channel as needed and reads replies into the
 * registry. Each outcome is sent to the window through Report.
 */
#include "comm/detail_bd_status.h"

#include "comm/device_id_model.h"
#include "comm/status_messages.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/status_store.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"

namespace zel {
namespace {

constexpr DWORD kStartDelayMs = 500;
constexpr DWORD kTickMs = 1000;
// Seconds between polls while a job prints.
constexpr int kPrintingPeriod = 1;

}  // namespace

CDetailBdStatus::CDetailBdStatus(const std::wstring& driverLibrary, int kind,
                                 const std::wstring& name)
    : CBdStatChannel(driverLibrary, kind, name) {}

CDetailBdStatus::~CDetailBdStatus() {
    // The thread runs this object's overrides: it must be gone before they are.
    EndStatusThread(1);
}

bool CDetailBdStatus::Initialize(const std::wstring& printerName, const std::wstring& portName,
                                 const std::wstring& modelId, const std::wstring& mapNameSource) {
    if (IsRunning()) return false;
    m_printerName = printerName;
    m_portName = portName;
    m_modelId = modelId;
    // Backslashes are reserved in kernel object names. For example, printer "\\srv\P1" gives the
    // map name "ZLMS_//srv/P1".
    m_mapName = L"ZLMS_" + mapNameSource;
    for (wchar_t& c : m_mapName) {
        if (c == L'\\') c = L'/';
    }
    return true;
}

void CDetailBdStatus::SetLocalPeriod(int seconds) {
    if (seconds != 0) m_iLocalPeriod = seconds;
}

void CDetailBdStatus::SetNetworkPeriod(int seconds) {
    if (seconds != 0) m_iNetworkPeriod = seconds;
}

DWORD CDetailBdStatus::EnumChannel(int index) { return EnumStatusChannel(index); }

int CDetailBdStatus::CheckModelIDFromBDAPI() {
    TraceScope scope(L"CDetailBdStatus::CheckModelIDFromBDAPI");
    // The printer name is preferred, and the port name is used only when there is no printer name.
    const bool byPrinter = !m_printerName.empty();
    const std::string deviceId = Base().BDGetDeviceID(byPrinter ? kBdKindPrinter : kBdKindPort,
                                                      byPrinter ? m_printerName : m_portName);
    const std::optional<std::string> model = DeviceIdModel(deviceId);
    if (!model) return -1;
    // The model is converted from the system code page and compared without regard to case.
    const bool same = EqualsNoCase(FromSystemCodePage(*model), m_modelId);
    TraceWrite(scope, L"ModelID = %ls : %ls\n", m_modelId.c_str(), same ? L"same" : L"different");
    return same ? 1 : -2;
}

int CDetailBdStatus::GetPrinterStatus() {
    TraceScope scope(L"CDetailBdStatus::GetPrinterStatus");
    // While printing, the channel is not read; the result only says whether the monitored
    // printer's key holds a reply.
    if (m_bPrinting) {
        TraceWrite(scope, L"from Registry\n");
        std::wstring keyPath;
        if (!FindMonitoredPrinterKey(m_printerName, m_portName, &keyPath)) return -1;
        return HasStatusReply(keyPath) ? 1 : -1;
    }
    TraceWrite(scope, L"from BDGetStatus\n");
    const SizedRead read = ReadStatusReply(m_hChannel);
    // A busy status failure and an allocation failure give -2. A plain "nothing" gives 0, which
    // Poll does not report, and every other failure gives -1.
    switch (read.outcome) {
        case SizedRead::Outcome::Received: break;
        case SizedRead::Outcome::NotAnnounced:
            if (read.answer == 0) return 0;
            return read.answer == kBdStatusBusy ? -2 : -1;
        case SizedRead::Outcome::NoSize: return 0;
        case SizedRead::Outcome::NoMemory: return -2;
        case SizedRead::Outcome::Declined: return read.answer == 0 ? 0 : -1;
        case SizedRead::Outcome::Oversized: return -1;
    }
    std::wstring keyPath;
    // A key that cannot be found or created, or a store that fails, gives 0, so nothing is
    // reported.
    if (!EnsurePrinterKey(m_printerName, m_portName, &keyPath)) return 0;
    const DWORD channel = IsSelected() ? SelectedChannelId() : 0;
    if (!StoreStatusReply(keyPath, read.bytes.data(), static_cast<DWORD>(read.length), channel)) {
        return 0;
    }
    return 1;
}

bool CDetailBdStatus::IsMapPresent() const {
    HANDLE map = OpenFileMappingW(FILE_MAP_READ, FALSE, m_mapName.c_str());
    if (map == nullptr) return false;
    CloseHandle(map);
    return true;
}

int CDetailBdStatus::ReadPrintingComStatus(bool* modelChecked) {
    std::wstring keyPath;
    DWORD comStatus = 0xFFFFFFFF;
    if (FindMonitoredPrinterKey(m_printerName, m_portName, &keyPath)) {
        ReadComStatus(keyPath, &comStatus);
    }
    switch (comStatus) {
        case kComStatusFailed: return -1;
        // A fresh status is marked as taken so it is used once, and it also counts as the model
        // check.
        case kComStatusFresh:
            WriteComStatus(keyPath, kComStatusTaken);
            *modelChecked = true;
            return 1;
        case kComStatusDifferentModel: return -2;
        case kComStatusFailedReported: return -3;
        case kComStatusOffline: return -4;
        // No key, or a status not listed here, gives 0: no error and no status read.
        default: return 0;
    }
}

int CDetailBdStatus::Poll(bool* modelChecked) {
    TraceScope scope(L"CDetailBdStatus::Poll");
    TraceWrite(scope, L"Status loop head\n");
    m_bPrinting = IsMapPresent();
    int result = 1;
    if (m_bPrinting) {
        result = ReadPrintingComStatus(modelChecked);
    } else if (!*modelChecked) {
        result = CheckModelIDFromBDAPI();
        if (result == 1) *modelChecked = true;
    }
    // Checked after the possibly slow calls so that nothing is reported once the thread was told
    // to stop.
    if (!IsRunning()) return 0;
    if (result < 0) {
        TraceWrite(scope, L"Error deviceID process\n");
        Report(WM_RESULT_BDDEVICEID, result);
    } else {
        int opened = 1;
        // The channel opens lazily, and a failed open is tried again on the next poll.
        if (m_hChannel <= 0) opened = OpenStatusChannel();
        if (m_hChannel > 0) {
            // The status is read only when the model matched or a fresh printing status was taken;
            // a result of 0 skips it.
            if (result == 1) {
                const int status = GetPrinterStatus();
                if (status != 0 && IsRunning()) Report(WM_RESULT_BDSTATUS, status);
            }
        } else {
            TraceWrite(scope, L"Error status channel process\n");
            // When no channel was offered, -1 is reported; otherwise the model result (0 or 1) is
            // passed on.
            Report(WM_RESULT_BDSTCHANNEL, opened == -1 ? -1 : result);
        }
    }
    if (m_bPrinting) return kPrintingPeriod;
    if (m_hChannel <= 0) return m_iLocalPeriod;
    // The network mode bit of the selected channel chooses the longer network period.
    return (SelectedModeBits() & kModeNetwork) != 0 ? m_iNetworkPeriod.load()
                                                    : m_iLocalPeriod.load();
}

void CDetailBdStatus::BdStatusThreadMain() {
    TraceScope scope(L"CDetailBdStatus::BdStatusThreadMain");
    if (!WaitWhileRunning(kStartDelayMs)) return;
    TraceWrite(scope, L"Status loop start\n");
    // Period and elapsed both start at 0, so the first poll comes right after the start delay.
    // With a period of 5, polls come after five one-second waits.
    int period = 0;
    int elapsed = 0;
    bool modelChecked = false;
    while (IsRunning()) {
        if (elapsed >= period) {
            period = Poll(&modelChecked);
            elapsed = 0;
        }
        if (!WaitWhileRunning(kTickMs)) break;
        ++elapsed;
    }
    TraceWrite(scope, L"Status loop end\n");
}

}  // namespace zel
