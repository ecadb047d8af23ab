/*
 * Base of the job-wait dialogs. DoModal checks its inputs, stores the wait reason, meter and job,
 * and runs the dialog modelessly. OnInitDialog then points the meter's notices at the dialog
 * window, and EndWith points them back before ending. The window procedure routes commands and the
 * meter's status and wait messages to handlers that each derived dialog supplies.
 */
#include "cartridge/job_wait_dialog.h"

#include "foundation/trace.h"
#include "window/status_window_messages.h"

namespace zel {

CJobWaitDialog::CJobWaitDialog(const WindowModules& modules, HWND owner, WORD templateId)
    : CDialogBase(modules.resources, owner, templateId), m_modules(modules), m_owner(owner) {}

int CJobWaitDialog::DoModal(DWORD waitReason, ProgressMeterInterface* meter, int nameKind,
                            const std::wstring& name, DWORD jobId) {
    TraceScope scope(L"CJobWaitDialog::DoModal");
    TraceWrite(scope, L"reason 0x%08x, name kind %d, job 0x%08x\n",
               static_cast<unsigned>(waitReason), nameKind, static_cast<unsigned>(jobId));
    // On this early exit nothing is stored and the meter's notices are never taken over.
    if (meter == nullptr || name.empty() || jobId == 0) return 1;
    m_waitReason = waitReason;
    m_meter = meter;
    m_jobId = jobId;
    const INT_PTR result = RunModeless();
    TraceWrite(scope, L"result %d\n", static_cast<int>(result));
    // Only a negative run result is turned into 16, the no-decision answer; any other result
    // passes through unchanged.
    return result < 0 ? 16 : static_cast<int>(result);
}

bool CJobWaitDialog::OnInitDialog() {
    // The previous notice window is saved so that EndWith can restore it, and m_meterTaken records
    // that a restore is owed.
    m_noticeWindow = m_meter->GetNoticeWindow();
    m_meter->SetNoticeWindow(Window());
    m_meterTaken = true;
    DWORD reason = 0;
    // The reason value itself is not used here; only whether the meter still reports a wait
    // matters.
    if (!m_meter->GetWaitReason(&reason)) {
        EndWith(1);
        return false;
    }
    return true;
}

void CJobWaitDialog::EndWith(int result) {
    // The flag makes the restore happen at most once, even if EndWith runs more than once.
    if (m_meterTaken) {
        m_meter->SetNoticeWindow(m_noticeWindow);
        m_meterTaken = false;
    }
    EndModeless(result);
}

INT_PTR CJobWaitDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            // Shown only once every part of the dialog is set up, so that nobody sees (or acts
            // on) a half-made dialog; a dialog that ended at once is never shown.
            const bool focusDefault = OnInitDialog();
            if (!EndRequested()) ShowWindow(Window(), SW_SHOW);
            // Returning TRUE lets the system give focus to the default control.
            return focusDefault ? TRUE : FALSE;
        }
        case WM_COMMAND: OnCommand(LOWORD(wParam)); return TRUE;
        case WM_PROGRESSIF_STATUS: OnProgressIFStatus(); return TRUE;
        case WM_PROGRESSIF_WAIT: OnProgressIFWait(wParam, lParam); return TRUE;
        default: return FALSE;
    }
}

}  // namespace zel
