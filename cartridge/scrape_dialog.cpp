/*
 * The scrape reduction wait dialog on template 125. Resume ends it with 1. Stop cancels the job
 * with kScrapeCancelCode and ends it with 2. A status notice from the meter ends it with 2, and a
 * wait notice is passed on to the owner before the dialog ends with 1. A non-empty notice string
 * replaces the two standard texts.
 */
#include "cartridge/job_wait_dialog.h"
#include "cartridge/warning_style.h"
#include "window/status_window_messages.h"

namespace zel {
namespace {

constexpr WORD kScrapeTemplate = 125;
constexpr int kResumeButton = 31310;
constexpr int kStopButton = 31311;
constexpr int kFirstText = 31312;
constexpr int kSecondText = 31313;
constexpr int kNoticeText = 31315;
constexpr UINT kNoticeString = 31316;
// The reason the printing side is given when the user stops the job here.
constexpr DWORD kScrapeCancelCode = 0x80000;

}  // namespace

CScrapeDlg::CScrapeDlg(const WindowModules& modules, HWND owner)
    : CJobWaitDialog(modules, owner, kScrapeTemplate) {}

bool CScrapeDlg::OnInitDialog() {
    // When the base fails, the dialog has already ended with 1 and its texts are left unset.
    if (!CJobWaitDialog::OnInitDialog()) return false;
    SetCtrlMessageFy06();
    return true;
}

void CScrapeDlg::SetCtrlMessageFy06() {
    const std::wstring notice = ReadStyleString(m_modules.resources, kNoticeString);
    HWND noticeText = GetDlgItem(Window(), kNoticeText);
    // With an empty notice string the two standard texts stay and the notice control is hidden.
    if (notice.empty()) {
        ShowWindow(noticeText, SW_HIDE);
        return;
    }
    ShowWindow(GetDlgItem(Window(), kFirstText), SW_HIDE);
    ShowWindow(GetDlgItem(Window(), kSecondText), SW_HIDE);
    SetWindowTextW(noticeText, notice.c_str());
    ShowWindow(noticeText, SW_SHOW);
}

void CScrapeDlg::OnCommand(UINT id) {
    if (id != kResumeButton && id != kStopButton) return;
    // Both buttons are disabled first, so no further press acts while the dialog ends.
    EnableWindow(GetDlgItem(Window(), kResumeButton), FALSE);
    EnableWindow(GetDlgItem(Window(), kStopButton), FALSE);
    if (id == kResumeButton) {
        EndWith(1);
        return;
    }
    // The job is cancelled before EndWith, while the meter's notices still point at this dialog.
    m_meter->CancelJob(m_jobId, kScrapeCancelCode);
    EndWith(2);
}

void CScrapeDlg::OnProgressIFStatus() { EndWith(2); }

void CScrapeDlg::OnProgressIFWait(WPARAM wParam, LPARAM lParam) {
    // The same wait message is passed on to the owner, when there is one, and then the dialog ends
    // with 1.
    if (m_owner != nullptr) PostMessageW(m_owner, WM_PROGRESSIF_WAIT, wParam, lParam);
    EndWith(1);
}

}  // namespace zel
