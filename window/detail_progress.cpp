// The status window's progress pipeline: the progress meter's job record becomes the window's
// progress info, a finished job is shown as complete for a moment, and the pop-up rules decide.
#include "foundation/trace.h"
#include "window/detail.h"
#include "window/dialog_condition.h"
#include "window/job_wait_dialogs.h"
#include "window/status_window_controls.h"
#include "window/status_window_messages.h"

namespace zel {
namespace {

// Wait reasons as the meter reports them. The loop compares each reason for equality, so a reason
// gets one of these dialogs only when it is exactly that value; any other reason is cleared
// without a dialog.
constexpr DWORD kWaitCartridgeCheck = 0x1;
constexpr DWORD kWaitDoubleSidedFirst = 0x2;
constexpr DWORD kWaitDoubleSidedSecond = 0x4;
constexpr DWORD kWaitScrapeReduction = 0x100;
// Reasons whose dialog (or whose standing answer) may cancel the job: 2 leaves them pending.
constexpr DWORD kWaitReasonsCancelledByAnswer =
    0x2 | 0x4 | 0x8 | 0x10 | 0x40 | 0x80 | 0x100 | 0x200 | 0x800 | 0x4000 | 0x8000;

// At most one double-sided printing dialog runs in the process.
bool g_doubleSidedDialogRunning = false;

}  // namespace

// Each guard returns before ProgressTimer runs: after the meter's thread or this window ends,
// while a wait dialog is up, and while the one-second timer for a finished job's complete display
// runs, so the next status does not replace that display.
void CDetail::OnProgressIFStatus(WPARAM source, LPARAM parameter) {
    TraceScope scope(L"CDetail::OnProgressIFStatus");
    TraceWrite(scope, L"Enter CDetail::OnProgressIFStatus source = %d, lParam = %#x\n",
               static_cast<int>(source), static_cast<unsigned>(parameter));
    if (m_pProgressMeter->IsProgressEnded() || m_bClosing) {
        TraceWrite(scope, L"progress meter thread end or primary thread end:return 0\n");
        return;
    }
    if (m_bDispWaitDlg) {
        TraceWrite(scope, L"m_bDispWaitDlg == TRUE\n");
        return;
    }
    if (m_bUseProgressTimer) {
        TraceWrite(scope, L"m_bUseProgressTimer == TRUE\n");
        return;
    }
    ProgressTimer();
    // CheckDialogCondition is asked after the progress info is updated; a zero closes the window
    // with IDCANCEL instead of showing the new state.
    if (CheckDialogCondition() == 0) {
        CloseWindow(IDCANCEL, 2);
        return;
    }
    RefreshView();
    // A job shown as finished starts the one-second timer. m_bUseProgressTimer is set only if
    // SetTimer succeeded, so a failed timer lets the next status message through.
    if (m_progressInfo.finished) {
        m_progressTimer = SetTimer(Window(), kProgressTimerId, 1000, nullptr);
        m_bUseProgressTimer = m_progressTimer != 0;
    }
    TraceWrite(scope, L"Exit CDetail::OnProgressIFStatus\n");
}

void CDetail::MarkProgressFinished() {
    // Only a valid progress record is marked; an empty one stays empty.
    if (!m_progressInfo.valid) return;
    m_progressInfo.finished = true;
    // Shown as complete: job state 1, every sheet out, 100 of 100, no time left to tell.
    m_progressInfo.record.dwJobStatus = 1;
    m_progressInfo.record.currentSheet = m_progressInfo.record.sheetCount;
    m_progressInfo.record.progressDone = 100;
    m_progressInfo.record.progressTotal = 100;
    m_progressInfo.record.remainingTimeValid = 0;
}

// Turns the meter's current job into m_progressInfo. A new job while another is still shown marks
// the shown one finished first and takes the new job on the next call. No job marks the shown one
// finished only when completion display is on; otherwise the info is emptied.
void CDetail::ProgressTimer() {
    TraceScope scope(L"CDetail::ProgressTimer");
    JobProgressRecord record;
    const bool found = m_pProgressMeter->GetJobStatus(&record);
    if (found) {
        TraceWrite(scope, L"Progress Information : Found\n");
        TraceWrite(scope, L" dwJobId      : 0x%08x\n", static_cast<unsigned>(record.dwJobId));
        TraceWrite(scope, L" dwParam      : 0x%08x\n", static_cast<unsigned>(record.dwParam));
        // The document name is cut off at index 63, so the trace reads a terminated string.
        record.szDocument[63] = L'\0';
        TraceWrite(scope, L" szDocument[] : %ls\n", record.szDocument);
        TraceWrite(scope, L" dwJobStatus  : 0x%08x\n", static_cast<unsigned>(record.dwJobStatus));
        TraceWrite(scope, L" Job Progress : %d/%d\n", static_cast<int>(record.progressDone),
                   static_cast<int>(record.progressTotal));
    } else {
        TraceWrite(scope, L"Progress Information : Not Found\n");
    }
    const DWORD oldJob = m_progressInfo.ShownJobId();

    // A record whose dwParam is 0 is handled as if no job were found.
    if (found && record.dwParam != 0) {
        if (m_progressInfo.valid && !m_progressInfo.finished && m_progressInfo.completionDisplay &&
            oldJob != record.dwJobId) {
            // The shown job ended and another began: show the first as complete, then the next.
            MarkProgressFinished();
            ReenableInkOrderNotice(L"InkMonitor Disable Clear 1\n");
            // Setting m_lastProgressJob now keeps the next call, which takes this record, from
            // clearing the ink notice a second time.
            m_lastProgressJob = record.dwJobId;
        } else {
            m_progressInfo.valid = true;
            m_progressInfo.finished = false;
            m_progressInfo.record = record;
            // When the record's job differs from the one shown so far, completionDisplay is turned
            // on for it and both main buttons are enabled again.
            if (oldJob != record.dwJobId) {
                m_progressInfo.completionDisplay = true;
                SetMainButtons(kShownEnabled);
            }
            if (m_lastProgressJob != 0 && m_lastProgressJob != record.dwJobId) {
                ReenableInkOrderNotice(L"InkMonitor Disable Clear 2\n");
            }
            m_lastProgressJob = record.dwJobId;
        }
    } else if (!m_progressInfo.valid || m_progressInfo.finished ||
               !m_progressInfo.completionDisplay) {
        // Reached with no job, or with dwParam 0, when the info is empty, already finished or not
        // to be shown complete: it is cleared and completion display is turned back on. A shown
        // job still running goes to the next branch and is marked finished instead.
        m_progressInfo.valid = false;
        m_progressInfo.finished = false;
        m_progressInfo.record = JobProgressRecord{};
        m_progressInfo.completionDisplay = true;
    } else {
        MarkProgressFinished();
    }
    // The ink monitor is checked on every pass, whatever happened to the progress.
    PopupInkMonitor();
    TraceWrite(scope, L"CDetail::ProgressTimer : exit\n");
}

// Runs a dialog for each wait reason the meter holds, one at a time, and clears each reason once
// it is answered. m_bDispWaitDlg blocks OnProgressIFStatus meanwhile, and a status message is sent
// synchronously at the end so the progress is brought up to date.
void CDetail::OnProgressIFWait(DWORD jobId) {
    TraceScope scope(L"CDetail::OnProgressIFWait");
    TraceWrite(scope, L"Enter CDetail::OnProgressIFWait wParam = %d, lParam = %#x\n", 0,
               static_cast<unsigned>(jobId));
    if (m_bClosing) return;
    if (jobId == 0) {
        TraceWrite(scope, L"Exit CDetail::OnProgressIFWait JobID = 0\n");
        return;
    }
    // While the user moves or sizes the window the wait is taken up again a moment later.
    if (m_bInSizeMove) {
        // Only the latest job ID is kept, and the 100 ms timer is started only once.
        m_pendingWaitJob = jobId;
        if (m_hWaitTimer == 0) m_hWaitTimer = SetTimer(Window(), kWaitTimerId, 100, nullptr);
        return;
    }
    m_bDispWaitDlg = true;
    if (IsIconic(Window())) ShowWindow(Window(), SW_RESTORE);

    JobWaitDialogs& dialogs = CurrentJobWaitDialogs();
    JobWaitRequest request;
    request.owner = Window();
    request.jobId = jobId;
    request.printerName = PrinterOrPort();
    request.nameIsPort = m_bUsePort;
    request.dataFile = m_dataFile;
    request.meter = m_pProgressMeter;
    request.modules = m_modules;
    DWORD reason = 0;
    while (m_pProgressMeter->GetWaitReason(&reason)) {
        request.reason = reason;
        // Each answer defaults to 1, so a reason with no dialog here is cleared at the end of the
        // pass.
        int answer = 1;
        if (reason == kWaitCartridgeCheck) {
            TraceWrite(scope, L"*** CSIC check start ***\n");
            m_pendingWaitJob = 0;
            answer = dialogs.RunCartridgeCheck(request);
            TraceWrite(scope, L"*** CSIC check end ***\niResult : %d\n", answer);
            // Answer 2 stops the job through the stop button's command, sent synchronously, and
            // leaves the reason uncleared. Answer 1 queues a replacement reset when a reset
            // channel exists.
            if (answer == 2) {
                TraceWrite(scope, L"*** Cancel job ***\n");
                SendMessageW(Window(), WM_COMMAND, kStopButton, 0);
                break;
            }
            if (answer == 1 && m_pResetChannel) m_pResetChannel->QueueReplacementReset();
        } else if (reason == kWaitDoubleSidedFirst || reason == kWaitDoubleSidedSecond) {
            if (g_doubleSidedDialogRunning) {
                // The running dialog's own pass takes this reason up after it closes.
                TraceWrite(scope, L"WaitDialog is running. return 0\n");
                return;
            }
            g_doubleSidedDialogRunning = true;
            TraceWrite(scope, L"*** double side printing dialog start ***\n");
            const int statusNo = m_pPrinterStatus ? m_pPrinterStatus->StatusNo() : 0;
            const bool popupWanted =
                m_pPrinterStatus &&
                LookUpNotification(m_notifications, m_pPrinterStatus->NotifyCategory(),
                                   m_pPrinterStatus->Row().soundId)
                    .popupWanted;
            // A status that needs attention puts the dialog off: both flags are reset, and the
            // reason stays pending with the meter.
            if (StatusNeedsAttention(popupWanted, statusNo)) {
                TraceWrite(scope, L"Reserve processing (error status)\n");
                m_bDispWaitDlg = false;
                g_doubleSidedDialogRunning = false;
                return;
            }
            m_pendingWaitJob = 0;
            // The main window is hidden while the dialog runs, except for status numbers 20 and 32
            // outside the progress layout; it is shown again afterwards in every case.
            if (!((statusNo == 20 || statusNo == 32) &&
                  m_view.CurrentLayout() != ZEL_DLGTYPE_PROGRESS)) {
                m_view.ShowViewWindow(false);
                TraceWrite(scope, L"Main Dialog hides\n");
            }
            answer = dialogs.RunDoubleSided(request);
            m_view.ShowViewWindow(true);
            g_doubleSidedDialogRunning = false;
            TraceWrite(scope, L"*** double side printing dialog end ***\n");
        } else if (reason == kWaitScrapeReduction) {
            TraceWrite(scope, L"*** Scrape reduction alert dialog start ***\n");
            m_pendingWaitJob = 0;
            answer = dialogs.RunScrapeReduction(request);
            TraceWrite(scope, L"*** Scrape reduction alert dialog end ***\n");
        }
        // Answer 2 for a reason in kWaitReasonsCancelledByAnswer ends the loop without clearing
        // that reason and turns off the job's complete display.
        if (answer == 2 && (reason & kWaitReasonsCancelledByAnswer) != 0) {
            m_progressInfo.completionDisplay = false;
            break;
        }
        TraceWrite(scope, L"dwWaitReason = 0x%08x\n", static_cast<unsigned>(reason));
        m_pProgressMeter->ClearWaitReason(reason);
    }
    m_bDispWaitDlg = false;
    // Sent rather than posted, with m_bDispWaitDlg already false, so the status handler runs now
    // instead of returning early.
    SendMessageW(Window(), WM_PROGRESSIF_STATUS, kProgressAfterWaitDialog, 0);
    TraceWrite(scope, L"Exit CDetail::OnProgressIFWait\n");
}

}  // namespace zel
