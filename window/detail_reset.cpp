// The status window's printer commands after they were sent: the replies of its three command
// channels, the job reset with its retries while the printer is busy, and the cancel a status
// asks for.
#include <cstring>
#include <string>

#include "cartridge/remaining_reply.h"
#include "foundation/trace.h"
#include "window/detail.h"
#include "window/reset_rules.h"
#include "window/status_window_controls.h"

namespace zel {
namespace {

// The bit of the reset channel's selected mode bits that makes SendResetCommand sort the
// connection into network or shared. When the bit is clear, the connection is traced as local and
// the job name is not checked.
constexpr WORD kNetworkModeBit = 0x8000;

// Compares the prefix's bytes without its terminating zero, so any reply of at least six bytes
// that opens with "pe:01:" matches. A reply shorter than the prefix never matches.
bool StartsWith(const CommandBytes& reply, const char* prefix) {
    const size_t length = std::strlen(prefix);
    return reply.size() >= length && std::memcmp(reply.data(), prefix, length) == 0;
}

// Cuts the reply at its first zero byte, so zero padding never reaches a trace or
// DecideResetReply. For example, the bytes "BUSY\0\0" become "BUSY". A reply with no zero byte is
// kept whole.
std::string AsText(const CommandBytes& reply) {
    std::string text(reply.begin(), reply.end());
    const size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
    return text;
}

}  // namespace

// Handles are read once. A missing channel, or one whose handle is not positive, counts as 0. The
// first channel whose handle equals the argument takes the call, in the order command, remaining
// count, reset. When TakeReply fails, or no channel matches, nothing is dispatched.
void CDetail::OnBdSendRev(int handle) {
    TraceScope scope(L"CDetail::OnBdSendRev");
    if (m_bClosing) return;
    CBdCmdChnl* channels[] = {m_pCommandChannel.get(), m_pCsicRemainChannel.get(),
                              m_pResetChannel.get()};
    int handles[3] = {};
    for (int i = 0; i < 3; ++i) {
        handles[i] =
            channels[i] != nullptr && channels[i]->Handle() > 0 ? channels[i]->Handle() : 0;
    }
    TraceWrite(scope, L"CommandChannelHandle : %d\n", handles[0]);
    TraceWrite(scope, L"CsicRemainChannelHandle : %d\n", handles[1]);
    TraceWrite(scope, L"ResetCommandChannelHandle : %d\n", handles[2]);
    for (int i = 0; i < 3; ++i) {
        if (channels[i] == nullptr || handles[i] != handle) continue;
        BdCommandRecord record;
        if (!channels[i]->TakeReply(&record)) return;
        TraceWrite(scope, L"Result = %d\n", record.result);
        TraceWrite(scope, L"Buffer : %hs\n", AsText(record.reply).c_str());
        if (i == 0) OnCommandReply(record);
        if (i == 1) OnRemainingReply(record);
        if (i == 2) OnResetReply(record);
        return;
    }
}

// Only replies beginning with "pe:01:" or "pj:01:" re-enable the main buttons. Any other reply, an
// empty one included, leaves the buttons as they are.
void CDetail::OnCommandReply(const BdCommandRecord& record) {
    if (StartsWith(record.reply, "pe:01:") || StartsWith(record.reply, "pj:01:")) {
        SetMainButtons(kShownEnabled);
    }
}

// Both counts start at -1 and keep that value for whatever ParseRemainingReply does not fill.
void CDetail::OnRemainingReply(const BdCommandRecord& record) {
    if (record.result <= 0) return;
    int first = -1;
    int second = -1;
    ParseRemainingReply(record.reply.data(), record.reply.size(), &first, &second);
    m_view.ShowRemainingCount(first, second);
}

// Readiness here needs only a running channel with a positive handle, not a selection. The retry
// count returned by DecideResetReply replaces the window's own count. A resend is never sent from
// here: it waits for the retry timer.
void CDetail::OnResetReply(const BdCommandRecord& record) {
    TraceScope scope(L"CDetail::OnResetReply");
    const bool ready =
        m_pResetChannel && m_pResetChannel->IsRunning() && m_pResetChannel->Handle() > 0;
    const ResetReplyDecision decision =
        DecideResetReply(ready, record.result, AsText(record.reply), m_resetRetryCount);
    m_resetRetryCount = decision.retryCount;
    if (!decision.sendAgain) return;
    TraceWrite(scope, L"Reset retry %d\n", m_resetRetryCount);
    // The pause runs on a timer so that the window keeps answering meanwhile.
    if (m_resetRetryTimer == 0) {
        // A timer that is already pending is kept, so a second reply asking for a resend neither
        // restarts the pause nor adds a second one.
        m_resetRetryTimer =
            SetTimer(Window(), kResetRetryTimerId, kResetRetryMilliseconds, nullptr);
    }
}

// Needs a reset channel with a positive handle. The job id and host bytes come from the stored
// progress record when it is valid, otherwise from the progress meter. Invalid host info refuses
// the send even when force is set. Each queued send adds one to the retry count.
bool CDetail::SendResetCommand(bool force) {
    TraceScope scope(L"CDetail::SendResetCommand");
    if (!m_pResetChannel || m_pResetChannel->Handle() <= 0) return false;

    DWORD jobId = 0;
    BYTE host[sizeof(JobProgressRecord::hostInfo)] = {};
    bool hostValid = false;
    if (m_progressInfo.valid) {
        jobId = m_progressInfo.record.dwJobId;
        std::memcpy(host, m_progressInfo.record.hostInfo, sizeof(host));
        hostValid = m_progressInfo.record.hostInfoValid != 0;
    } else {
        TraceWrite(scope, L"JobInfo from ProgressIFTask\n");
        jobId = m_pProgressMeter->GetCurrentJobId();
        JobHostInfoBlock block;
        m_pProgressMeter->GetJobHostInfo(&block);
        std::memcpy(host, block.bytes, sizeof(host));
        hostValid = block.valid != 0;
    }
    // Host bytes as used here: [0] is the data length, [1] is the type sent with the reset, and
    // the data starts at [2].
    const BYTE type = host[1];
    // The length byte may claim more than the 32 data bytes there are.
    const size_t length = host[0] < kHostInfoDataBytes ? host[0] : kHostInfoDataBytes;
    uint8_t data[kHostInfoDataBytes] = {};
    std::memcpy(data, host + 2, sizeof(data));
    TraceWrite(scope, L"Current Job ID : 0x%08X\n", static_cast<unsigned>(jobId));
    TraceWrite(scope, L"*** Host infomation from Nettle ***\n");
    TraceWrite(scope, L"Host infomation m1 = %#x\n", static_cast<unsigned>(type));
    TraceWrite(scope, L"Host infomation Length = %#x\n", static_cast<unsigned>(host[0]));
    if (!hostValid) {
        TraceWrite(scope, L"HostInfo is invalid\n");
        return false;
    }

    // Unforced, the reset needs a status record with the same job id. The job name must also match
    // when the connection is network on channel 4, or shared with a job that IsEMFSpool does not
    // report as 1.
    if (!force) {
        if (!m_pPrinterStatus || !m_pPrinterStatus->HasRecord()) return false;
        const StatusRecord& status = m_pPrinterStatus->Record();
        TraceWrite(scope, L"Status Reply Job ID = 0x%x\n", static_cast<unsigned>(status.JobId));
        TraceWrite(scope, L"Status Job ID : 0x%08X\n", static_cast<unsigned>(status.JobId));
        bool checkName = false;
        if (m_pResetChannel->IsSelected() &&
            (m_pResetChannel->SelectedModeBits() & kNetworkModeBit) != 0) {
            if (m_pResetChannel->SelectedChannelId() == 4) {
                TraceWrite(scope, L"Network connection !!\n");
                checkName = true;
            } else {
                TraceWrite(scope, L"Share connection !!\n");
                checkName = CPrinterStatus::IsEMFSpool(jobId, m_printerName, m_portName) != 1;
            }
        } else {
            TraceWrite(scope, L"Local connection !!\n");
        }
        bool nameMatches = true;
        if (checkName) {
            TraceWrite(scope, L"Check Job Name !!\n");
            nameMatches = HostJobNameMatches(type, data, length, status.JobName);
        } else {
            TraceWrite(scope, L"Check Job Name through !!\n");
        }
        TraceWrite(scope, L"Job name is %ls !!\n", nameMatches ? L"TRUE" : L"FALSE");
        TraceWrite(scope, L"Check Job ID !!\n");
        const bool idMatches = jobId == status.JobId;
        TraceWrite(scope, L"Job ID is %ls !!\n", idMatches ? L"TRUE" : L"FALSE");
        if (!nameMatches || !idMatches) return false;
    }
    TraceWrite(scope, L"Send command !!\n");
    // A send that cannot be queued leaves the retry count unchanged.
    if (!m_pResetChannel->ResetPrinterRJ(jobId, type, data, length)) {
        TraceWrite(scope, L"The reset cannot be queued\n");
        return false;
    }
    ++m_resetRetryCount;
    return true;
}

// Nothing is cancelled unless jobs exist and the unforced reset was queued. Each layout other than
// progress and pop-up changes no control before CancelCurrentJob runs.
void CDetail::CancelPrintingData(int layout) {
    TraceScope scope(L"CDetail::CancelPrintingData");
    if (m_pProgressMeter->GetJobCount() <= 0) return;
    if (!SendResetCommand(false)) return;
    if (layout == ZEL_DLGTYPE_PROGRESS) {
        for (UINT control : {kStopButton, kPauseButton, kCancelButton}) {
            m_view.SetProgressControlState(control, kShownDisabled);
        }
    } else if (layout == ZEL_DLGTYPE_POPUP) {
        SetMainButtons(kShownDisabled);
    }
    TraceWrite(scope, L"Job Cancel\n");
    CancelCurrentJob();
}

}  // namespace zel
