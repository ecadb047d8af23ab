// The status window's status pipeline: every result of the status thread and the watchdog
// becomes the status on display, and the pop-up rules decide what the window does with it.
#include <new>

#include "comm/channel_selection.h"
#include "foundation/driver_data_file.h"
#include "foundation/program_start.h"
#include "foundation/registry_key.h"
#include "foundation/registry_redirect.h"
#include "foundation/status_store.h"
#include "foundation/trace.h"
#include "status/status_tables.h"
#include "window/detail.h"
#include "window/dialog_condition.h"
#include "window/sound_choice.h"
#include "window/status_window_controls.h"
#include "window/status_window_messages.h"

namespace zel {
namespace {

// Resource string ids for the caption and the three notice texts that ShowZelCommonNotices can
// show.
constexpr UINT kIdsCaption = 1100;
constexpr UINT kIdsReplaced = 1233;
constexpr UINT kIdsLibraryInUse = 1234;
constexpr UINT kIdsOtherError = 1235;

// The status number seen at the previous condition check, for the rows that ask whether the
// status repeats. One for the process: a window opened later continues from it.
int g_lastStatusNumber = 0;

// Tests only whether a mapping with this name can be opened for reading. The handle is closed at
// once. StatusProc treats a status map that exists as printing.
bool MapExists(const std::wstring& name) {
    HANDLE map = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    if (map == nullptr) return false;
    CloseHandle(map);
    return true;
}

}  // namespace

// Stricter than the readiness test in OnResetReply: the reset channel must also be selected on
// channel 4. The result is passed to the status decoder.
bool CDetail::ResetChannelReady() const {
    return m_pResetChannel && m_pResetChannel->IsRunning() && m_pResetChannel->IsSelected() &&
           m_pResetChannel->SelectedChannelId() == 4 && m_pResetChannel->Handle() > 0;
}

// Uses the status thread's channel when the status object has a positive handle and a selection.
// modeFlag becomes kModeNetwork when the selected mode bits contain it. Otherwise modeFlag stays 0
// and the answer is EnumStatusChannel(0).
DWORD CDetail::StatusChannelId(WORD* modeFlag) const {
    *modeFlag = 0;
    if (m_pBdStatus && m_pBdStatus->Handle() > 0 && m_pBdStatus->IsSelected()) {
        *modeFlag = (m_pBdStatus->SelectedModeBits() & kModeNetwork) != 0 ? kModeNetwork : 0;
        return m_pBdStatus->SelectedChannelId();
    }
    return CBdApiChannel::EnumStatusChannel(0);
}

// The shown status changes only when CreateStatusObject succeeds. On failure the previous object
// stays and false is returned. GetStatus passes number 0 with the stored reply, while the error
// paths pass a status number with no reply.
bool CDetail::ReplaceStatus(int forcedStatusNo, const BYTE* reply, DWORD length, DWORD channelId) {
    WORD modeFlag = 0;
    const DWORD threadChannel = StatusChannelId(&modeFlag);
    // The network bit belongs to the thread's channel only.
    if (channelId != threadChannel) modeFlag = 0;
    std::unique_ptr<CPrinterStatus> status = m_statusInfo.CreateStatusObject(
        channelId, reply, length, forcedStatusNo, modeFlag, ResetChannelReady());
    if (!status) return false;
    m_pPrinterStatus = std::move(status);
    return true;
}

int CDetail::ReadEnableGetStatusErr() {
    // A value of -1 means the setting has not been read yet. The value is read once from the
    // model's section of the driver data file, with 0 when it is absent, and kept for the life of
    // the window.
    if (m_enableGetStatusErr == -1) {
        m_enableGetStatusErr = static_cast<int>(
            GetPrivateProfileIntW(m_modelId.c_str(), L"EnableGetStatusErr", 0, m_dataFile.c_str()));
    }
    return m_enableGetStatusErr;
}

// Kills the grace timer only when one is set and the window exists. Afterwards, communication
// failures are shown as errors instead of searching. A repeated call only clears what is already
// clear.
void CDetail::EndGraceTime() {
    if (m_graceTimer != 0 && Window() != nullptr) KillTimer(Window(), kGraceTimerId);
    m_graceTimer = 0;
    m_bGraceOver = true;
}

// Each of the three values that equals 1 shows its own message box, in table order, under one
// caption. A missing key shows nothing. Every caller in this file calls it only while
// m_bErrorNoticeShown is unset, and sets the flag first.
void CDetail::ShowZelCommonNotices() {
    // Written by the driver's installer: read through its install data while that is redirected.
    MachineKeyReader common(L"Software\\KAVRO\\ZEL3\\ZELCommon", KEY_READ);
    if (!common.IsOpen()) return;
    const std::wstring caption = LoadResourceString(m_modules.resources, kIdsCaption);
    const struct {
        const wchar_t* value;
        UINT text;
    } kNotices[] = {{L"RST_FREPLACE", kIdsReplaced},
                    {L"ERR_BDAPIINUSE", kIdsLibraryInUse},
                    {L"ERR_OTHERS", kIdsOtherError}};
    for (const auto& notice : kNotices) {
        if (common.QueryDword(notice.value) == 1) {
            ShowMessageBox(Window(), LoadResourceString(m_modules.resources, notice.text), caption,
                           MB_OK);
        }
    }
}

// A result of -1 shows the common notices only the first time, whichever handler sees it, because
// the flag is shared.
void CDetail::OnResultBDDeviceID(int result) {
    if (m_bClosing) return;
    if (result == -1 && !m_bErrorNoticeShown) {
        m_bErrorNoticeShown = true;
        ShowZelCommonNotices();
    }
    UpdateStatus(kReasonDeviceId, result);
}

void CDetail::OnResultBDStChannel(int result) {
    if (m_bClosing) return;
    if (result == -1 && !m_bErrorNoticeShown) {
        m_bErrorNoticeShown = true;
        ShowZelCommonNotices();
    }
    UpdateStatus(kReasonStatusChannel, result);
}

// Unlike the device id and channel results, status results are dropped while troubleshooting.
void CDetail::OnResultBDStatus(int result) {
    if (m_bClosing || m_bTroubleshooting) return;
    UpdateStatus(kReasonStatus, result);
}

// A layout other than 0 refreshes the view and the sound. A result of 0 closes the window with
// IDCANCEL, except on a watchdog call, which leaves the window open without refreshing it.
void CDetail::UpdateStatus(int reason, int result) {
    TraceScope scope(L"CDetail::UpdateStatus");
    if (m_bClosing) {
        TraceWrite(scope, L"process thread end:return 0\n");
        return;
    }
    TraceWrite(scope, L"CallReason = %d, iStatusResult = %d\n", reason, result);
    StatusProc(reason, result);
    if (CheckDialogCondition() != 0) {
        RefreshView();
        SetSoundStatus();
        return;
    }
    TraceWrite(scope, L"CDetail::UpdateStatus : close dialog\n");
    if (reason != kReasonWatchdog) CloseWindow(IDCANCEL, 2);
}

// Codes -2, -3 and -4 map directly. Any other code tries offline first, then the
// EnableGetStatusErr setting, then the grace period. For example, -1 from an online printer with
// the setting 0 shows searching before the grace ends, and a communication error afterwards.
void CDetail::ShowCommunicationError(int result) {
    TraceScope scope(L"CDetail::ShowCommunicationError");
    int statusNo = 0;
    switch (result) {
        case -2: statusNo = kStatusDifferentModel; break;
        case -3: statusNo = kStatusCommErrorReported; break;
        case -4: statusNo = kStatusOffline; break;
        default:
            if (CStatusInfo::CheckPrinterOffline(m_printerName) == 1) {
                statusNo = kStatusOffline;
            } else if (ReadEnableGetStatusErr() > 0) {
                statusNo = kStatusCommErrorReported;
            } else if (!m_bGraceOver) {
                // Just opened: the printer may not have answered yet.
                statusNo = kStatusSearching;
            } else {
                statusNo = kStatusCommError;
            }
            break;
    }
    TraceWrite(scope, L"status %d\n", statusNo);
    WORD modeFlag = 0;
    // "Searching" has its own row, found without a channel.
    ReplaceStatus(statusNo, nullptr, 0,
                  statusNo == kStatusSearching ? 0 : StatusChannelId(&modeFlag));
}

// Status calls decode the stored reply. Watchdog calls read ComStatus from the printer key only
// while the status map exists. With no map, no key, or a value that matches no case, comStatus
// keeps its starting value and searching is shown. Device id and channel calls pass their result
// straight to ShowCommunicationError.
void CDetail::StatusProc(int reason, int result) {
    TraceScope scope(L"CDetail::StatusProc");
    if (reason == kReasonStatus) {
        GetStatus(result);
        return;
    }
    if (reason == kReasonWatchdog) {
        DWORD comStatus = 0xFFFFFFFF;
        const bool printing = m_pBdStatus && MapExists(m_pBdStatus->MapName());
        if (printing && !m_printerKey.empty()) ReadComStatus(m_printerKey, &comStatus);
        switch (comStatus) {
            case kComStatusFailed: result = -1; break;
            case kComStatusFresh: result = 1; break;
            case kComStatusDifferentModel: result = -2; break;
            case kComStatusFailedReported: result = -3; break;
            case kComStatusOffline: result = -4; break;
            default:
                TraceWrite(scope, L"CDetail::StatusProc : status is searching\n");
                ReplaceStatus(kStatusSearching, nullptr, 0, 0);
                return;
        }
        if (result == 1) {
            // A reply is stored and waits: show it rather than a communication error.
            GetStatus(1);
            return;
        }
        if (result == -1 && !m_bErrorNoticeShown) {
            m_bErrorNoticeShown = true;
            ShowZelCommonNotices();
        }
    }
    ShowCommunicationError(result);
}

// A missing key or empty reply is handled as -1. Every call counts for the watchdog. Results 0 and
// -2 leave the shown status as it was, and every other failure shows the -1 communication error.
// Returns 1 after a reply was used, otherwise the result.
int CDetail::GetStatus(int result) {
    TraceScope scope(L"CDetail::GetStatus");
    if (result == 1) {
        TraceWrite(scope, L"from Registry\n");
        RegistryKey key;
        std::unique_ptr<BYTE[]> reply;
        DWORD size = 0;
        DWORD channel = 0;
        if (!m_printerKey.empty() && key.Open(HKEY_CURRENT_USER, m_printerKey, KEY_READ)) {
            reply = key.QueryStatus(&size);
            channel = key.QueryDword(L"Channel", 0);
        }
        if (!reply || size == 0) {
            result = -1;
        } else {
            m_watchDog.IncrementCounter();
            ReadEnableGetStatusErr();
            // A value of 0, which is also the default when Channel is missing, falls back to the
            // thread's channel.
            if (channel == 0) {
                WORD ignored = 0;
                channel = StatusChannelId(&ignored);
            }
            // A reply that cannot be decoded still replaces the status, with an object built
            // without it on the same channel.
            if (!ReplaceStatus(0, reply.get(), size, channel)) {
                TraceWrite(scope, L"Error : the reply cannot be decoded\n");
                ReplaceStatus(0, nullptr, 0, channel);
            }
            EndGraceTime();
            // A status record marked as cancelled cancels the printing data in the current layout.
            if (m_pPrinterStatus && m_pPrinterStatus->HasRecord() &&
                m_pPrinterStatus->Record().Cancelled != 0) {
                TraceWrite(scope, L"Request DataCancel\n");
                CancelPrintingData(m_view.CurrentLayout());
            }
            PopupInkOrder();
            return 1;
        }
    }
    TraceWrite(scope, L"error : %d\n", result);
    m_watchDog.IncrementCounter();
    if (result == 0 || result == -2) return result;
    ShowCommunicationError(-1);
    return result;
}

// Without an open printer key, the status is communication error. An open key marks the window as
// opened as a pop-up, which lets SetSoundStatus play sounds without printing. Fresh status returns
// through GetStatus and always reports true. Returns false only when no status object can be made.
bool CDetail::SetDefStatus() {
    TraceScope scope(L"CDetail::SetDefStatus");
    int statusNo = kStatusCommError;
    RegistryKey key;
    if (m_printerKey.empty() || !key.Open(HKEY_CURRENT_USER, m_printerKey, KEY_READ)) {
        TraceWrite(scope, L"RegStatus.IsOpen() == 0\n");
    } else {
        m_bOpenedAsPopup = true;
        const DWORD comStatus = key.QueryDword(L"ComStatus", 0xFFFFFFFF);
        TraceWrite(scope, L"ComStatus : %d\n", static_cast<int>(comStatus));
        switch (comStatus) {
            case kComStatusFresh: GetStatus(1); return true;
            case kComStatusDifferentModel: statusNo = kStatusDifferentModel; break;
            case kComStatusFailedReported: statusNo = kStatusCommErrorReported; break;
            case kComStatusOffline: statusNo = kStatusOffline; break;
            default:
                statusNo = CStatusInfo::CheckPrinterOffline(m_printerName) == 1 ? kStatusOffline
                                                                                : kStatusCommError;
                break;
        }
    }
    if (!ReplaceStatus(statusNo, nullptr, 0, CBdApiChannel::EnumStatusChannel(0))) {
        TraceWrite(scope, L"error : m_pPrinterStatus == NULL\n");
        return false;
    }
    return true;
}

// Feeds the status, the notification choice, the job situation and the window state to the table
// in zel::CheckDialogCondition. It then applies the decision. Answers 0 to close the window,
// otherwise the layout in force after any change. Without a status object it answers the current
// layout untouched.
int CDetail::CheckDialogCondition() {
    TraceScope scope(L"CDetail::CheckDialogCondition");
    if (!m_pPrinterStatus) return m_view.CurrentLayout();
    const CPrinterStatus& status = *m_pPrinterStatus;
    const NotificationAnswer notify =
        LookUpNotification(m_notifications, status.NotifyCategory(), status.Row().soundId);
    TraceWrite(scope, notify.popupWanted ? L"Status is error\n" : L"Status is normal\n");

    DialogConditionInput input{};
    input.currentLayout = m_view.CurrentLayout();
    input.statusNumber = status.StatusNo();
    input.popupWanted = notify.popupWanted;
    input.situation = JudgeJobSituation(m_progressInfo.HasRecord(), m_progressInfo.record.dwJobId,
                                        m_pProgressMeter->GetJobCount() > 0);
    TraceWrite(scope, JobSituationTraceText(input.situation));
    input.autoOpen = m_bAutoOpen;
    input.helpWindowExists = m_hHelpWindow != nullptr && IsWindow(m_hHelpWindow);
    input.waitDialogOpen = m_hWaitDialog != nullptr && IsWindow(m_hWaitDialog);
    input.windowVisible = IsWindowVisible(Window()) != FALSE;
    DWORD waitReason = 0;
    // A pending wait reason is offered only while no wait dialog is open.
    if (!input.waitDialogOpen && m_pProgressMeter->GetWaitReason(&waitReason)) {
        input.firstPendingWaitReason = waitReason;
    }
    // g_lastStatusNumber goes by address, so the table can compare with the previous check and
    // store this one.
    const DialogConditionDecision decision = zel::CheckDialogCondition(input, &g_lastStatusNumber);
    if (decision.match.row >= 0) {
        TraceWrite(scope, L"ConditionTable[%d][1] : 0x%08x\n", decision.match.row,
                   static_cast<unsigned>(decision.match.condition));
    }

    if (decision.waitAction == WaitDialogAction::kResumeWaitForCurrentJob) {
        const DWORD jobId = m_pProgressMeter->GetCurrentJobId();
        // A job id of 0 posts nothing and keeps m_pendingWaitJob.
        if (jobId != 0) {
            TraceWrite(scope, L"Post WM_PROGRESSIF_WAIT message. JobID :0x%08x\n",
                       static_cast<unsigned>(jobId));
            PostMessageW(Window(), WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(jobId));
            m_pendingWaitJob = 0;
        }
    } else if (decision.waitAction == WaitDialogAction::kTellWaitDialogOfError) {
        TraceWrite(scope, L"Send error message to WaitDialog.\n");
        SendMessageW(m_hWaitDialog, WM_USERWAITDLGERROR, 0, 0);
    }

    if (decision.close) {
        // Before closing, InkOrderDisable in the printer key is set back to 0.
        ReenableInkOrderNotice(L"InkMonitor Disable Clear 3\n");
        TraceWrite(scope, L"CDetail::CheckDialogCondition : exit : dialog end (return 0)\n");
        return 0;
    }
    if (decision.showViewBeforeChange) m_view.ShowViewWindow(true);
    if (decision.changeLayout) m_view.ChangeDialogType(decision.answer);
    if (decision.endGraceTime) EndGraceTime();
    const int layout = m_view.CurrentLayout();
    TraceWrite(scope, L"CDetail::CheckDialogCondition : exit : return %d\n", layout);
    return layout;
}

void CDetail::RefreshView() {
    if (m_pPrinterStatus) m_view.SetViewStatus(*m_pPrinterStatus, m_progressInfo);
}

// Sound is considered only while printing or after opening as a pop-up, and only with sounds and a
// status object present. ChooseStatusSound decides from that, the notification answer and
// m_lastSoundClass, which it keeps up to date.
void CDetail::SetSoundStatus() {
    TraceScope scope(L"CDetail::SetSoundStatus");
    const bool printing = m_pBdStatus && m_pBdStatus->IsPrinting();
    const bool possible = (printing || m_bOpenedAsPopup) && m_pSounds && m_pPrinterStatus;
    NotificationAnswer answer{false, false, kNoSoundClass};
    if (possible) {
        answer = LookUpNotification(m_notifications, m_pPrinterStatus->NotifyCategory(),
                                    m_pPrinterStatus->Row().soundId);
    }
    if (!ChooseStatusSound(possible, answer, &m_lastSoundClass)) return;
    TraceWrite(scope, L"PlaySound : No.%d\n", answer.soundClass);
    m_pSounds->Play(static_cast<UINT>(answer.soundClass));
}

// Writes only when the printer key opens. The trace text, when given, is written after the value.
void CDetail::ReenableInkOrderNotice(const wchar_t* traceText) {
    if (m_printerKey.empty()) return;
    RegistryKey key(HKEY_CURRENT_USER, m_printerKey, false, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return;
    key.SetDword(L"InkOrderDisable", 0);
    if (traceText != nullptr) {
        TraceScope scope(L"CDetail::ReenableInkOrderNotice");
        TraceWrite(scope, traceText);
    }
}

}  // namespace zel
