// The status window's buttons: the main and sub buttons by their button set, the job's stop,
// pause and cancel, troubleshooting, support, help, the service call notice, the print queue and
// buy ink.
#include <optional>
#include <vector>

#include "foundation/driver_data_file.h"
#include "foundation/driver_values.h"
#include "foundation/message_boxes.h"
#include "foundation/printer_queue.h"
#include "foundation/program_start.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/shell_actions.h"
#include "foundation/trace.h"
#include "status/driver_settings_library.h"
#include "window/detail.h"
#include "window/help_context.h"
#include "window/print_queue_request.h"
#include "window/status_window_controls.h"
#include "window/status_window_messages.h"
#include "window/trouble_dialog.h"
#include "window/trouble_utility.h"

namespace zel {
namespace {

// String resource IDs used by OnSupport: the failure message and its caption, and the question and
// caption shown before an address is opened.
constexpr UINT kIdsSupportFailed = 1225;
constexpr UINT kIdsSupportFailedCaption = 1609;
constexpr UINT kIdsSupportQuestion = 1610;
constexpr UINT kIdsSupportQuestionCaption = 1611;
constexpr UINT kHtmlHelpContext = 0x000F;  // HH_HELP_CONTEXT
// How many jobs DeleteListedSpoolerJobs reads from the head of the spooler's queue on each pass.
constexpr DWORD kSpoolerJobsPerPass = 2;
// Limit for the service call text read from the registry, in bytes: 260 wide characters make 520
// bytes.
constexpr DWORD kServiceCallTextBytes = 260 * sizeof(wchar_t);

}  // namespace

// Sets the OK button and the sub button to the same state together; every button action in this
// file that sends a printer command disables both through this first.
void CDetail::SetMainButtons(int state) {
    m_view.SetButtonBarControlState(IDOK, state);
    m_view.SetButtonBarControlState(kSubButton, state);
}

// Hands the command's bytes to the command channel, and returns false with a trace when there is
// no channel or the channel refuses the request. Callers in this file ignore the result, so a
// refused command still leaves the buttons disabled here.
bool CDetail::QueueCommand(const CommandBytes& command) {
    TraceScope scope(L"CDetail::QueueCommand");
    if (!m_pCommandChannel ||
        !m_pCommandChannel->QueueRequest(command.data(), static_cast<int>(command.size()))) {
        TraceWrite(scope, L"The command cannot be queued\n");
        return false;
    }
    return true;
}

// Cancels the job of the shown progress record through the progress meter as cancelled by the
// user; turning completionDisplay off keeps ProgressTimer from showing that ending job as complete
// and lets it clear or replace the record instead.
void CDetail::CancelCurrentJob() {
    TraceScope scope(L"CDetail::CancelCurrentJob");
    m_progressInfo.completionDisplay = false;
    const DWORD jobId = m_progressInfo.record.dwJobId;
    TraceWrite(scope, L"  Job ID : 0x%08X\n", static_cast<unsigned>(jobId));
    m_pProgressMeter->CancelJob(jobId, kCancelledByUser);
}

void CDetail::OnOk() {
    TraceScope scope(L"CDetail::OnOk");
    TraceWrite(scope, L"IDOK");
    // The layout is read once because each branch below that cancels a job does so only in the
    // pop-up layout.
    const int layout = m_view.CurrentLayout();
    // The stop, discharge and ink button sets act and return with the window left open; any other
    // button set falls through to hide or close the window.
    switch (m_view.ButtonSet()) {
        case kButtonsStop:
            TraceWrite(scope, L"ButtonType : IDS_STOP\n");
            SetMainButtons(kShownDisabled);
            if (layout == ZEL_DLGTYPE_POPUP) {
                TraceWrite(scope, L"Job Cancel\n");
                CancelCurrentJob();
            }
            return;
        case kButtonsDischargePaper:
            TraceWrite(scope, L"ButtonType : IDS_DISCHARGE_PAPER\n");
            SetMainButtons(kShownDisabled);
            QueueCommand(MakeDischargePaperCommand());
            return;
        case kButtonsInkCancel:
        case kButtonsInkStopReset:
            TraceWrite(scope, m_view.ButtonSet() == kButtonsInkCancel
                                  ? L"ButtonType : IDS_INK_CANCEL\n"
                                  : L"ButtonType : IDS_INK_STOPRESET\n");
            SetMainButtons(kShownDisabled);
            // In the pop-up layout with a ready command channel the reset goes out directly
            // through SendResetCommand; otherwise it is queued as a printer reset command, like
            // the other buttons' commands.
            if (layout == ZEL_DLGTYPE_POPUP && m_pPrinterStatus &&
                m_pPrinterStatus->CommandChannelReady()) {
                SendResetCommand(true);
            } else {
                QueueCommand(MakePrinterResetCommand());
            }
            if (layout == ZEL_DLGTYPE_POPUP) {
                TraceWrite(scope, L"Job Cancel\n");
                CancelCurrentJob();
            }
            return;
        default: break;
    }
    // OnHelp stores the HTML help window in m_hHelpWindow, and IsWindow tells whether that help
    // window is still open.
    if (m_pProgressMeter->GetJobCount() > 0 ||
        (m_hHelpWindow != nullptr && IsWindow(m_hHelpWindow))) {
        // Jobs remain or help is open: the window hides and keeps watching.
        m_bAutoOpen = true;
        m_view.ChangeDialogType(ZEL_DLGTYPE_HIDEPROGRESS);
        return;
    }
    CloseWindow(IDOK, 1);
}

// Acts on the sub button's current meaning: discharge and ink return queue a command and leave
// both buttons disabled, while offline cancel enables them again once the listed spooler jobs are
// deleted.
void CDetail::OnSubButton() {
    TraceScope scope(L"CDetail::OnSubButton");
    switch (m_view.SubButton()) {
        case kButtonsDischargePaper:
            TraceWrite(scope, L"ButtonType : IDS_DISCHARGE_PAPER\n");
            SetMainButtons(kShownDisabled);
            QueueCommand(MakeDischargePaperCommand());
            break;
        case kButtonsInkReturn:
            TraceWrite(scope, L"ButtonType : IDS_INK_RETURN\n");
            SetMainButtons(kShownDisabled);
            QueueCommand(MakeInkReturnCommand());
            break;
        case kButtonsOfflineCancel:
            TraceWrite(scope, L"ButtonType : IDS_INK_OFFLINE_CANCEL\n");
            SetMainButtons(kShownDisabled);
            DeleteListedSpoolerJobs();
            SetMainButtons(kShownEnabled);
            break;
        default: break;
    }
}

// Deletes from the spooler the jobs the progress meter lists, one a pass among the spooler's
// first jobs. A job leaves the meter's list only when the spooler cancelled it, and the passes
// end when one removes nothing: a job the spooler does not show, or will not cancel, would
// otherwise keep the window's thread in this loop for ever.
void CDetail::DeleteListedSpoolerJobs() {
    TraceScope scope(L"CDetail::DeleteListedSpoolerJobs");
    PrinterQueue& spooler = CurrentPrinterQueue();
    bool removed = true;
    while (removed && m_pProgressMeter->GetJobCount() > 0) {
        removed = false;
        // Only the first kSpoolerJobsPerPass jobs are read. A pass in which neither of them is
        // listed removes nothing and ends the passes, even if listed jobs sit further back in the
        // queue.
        const std::optional<std::vector<QueuedJob>> jobs =
            spooler.ListFirstJobs(m_printerName, kSpoolerJobsPerPass);
        // An unreadable queue ends the deletion at once; OnSubButton enables the buttons again in
        // any case.
        if (!jobs) {
            TraceWrite(scope, L"The queue cannot be read\n");
            return;
        }
        TraceWrite(scope, L"Job Info Num : %d\n", static_cast<int>(jobs->size()));
        for (const QueuedJob& job : *jobs) {
            const int listed = m_pProgressMeter->GetJobCount();
            TraceWrite(scope, L"Max Job Num: %d\n", listed);
            bool isListed = false;
            for (int k = 0; k < listed && !isListed; ++k) {
                isListed = m_pProgressMeter->GetJobIdAt(k) == job.jobId;
            }
            if (!isListed) continue;
            TraceWrite(scope, L"Del Job ID : %d\n", static_cast<int>(job.jobId));
            TraceWrite(scope, L"Del Spooler Job\n");
            // The meter forgets the job only after the spooler cancelled it, and only that sets
            // removed and earns another pass.
            if (spooler.CancelJob(m_printerName, job.jobId)) {
                m_pProgressMeter->RemoveJob(job.jobId);
                removed = true;
            } else {
                TraceWrite(scope, L"The spooler kept the job\n");
            }
            // The pass ends after the first listed job, whether it was cancelled or not, so the
            // spooler's list is read afresh before the next deletion.
            break;
        }
    }
}

// Stop disables all three progress buttons, sends the reset command directly and cancels the shown
// job; OnCancelButton does the same without the reset.
void CDetail::OnStopButton() {
    TraceScope scope(L"CDetail::OnStopButton");
    for (UINT control : {kStopButton, kPauseButton, kCancelButton}) {
        m_view.SetProgressControlState(control, kShownDisabled);
    }
    m_progressInfo.completionDisplay = false;
    SendResetCommand(true);
    CancelCurrentJob();
}

void CDetail::OnPauseButton() {
    TraceScope scope(L"CDetail::OnPauseButton");
    m_view.SetProgressControlState(kPauseButton, kShownDisabled);
    const JobProgressRecord& record = m_progressInfo.record;
    // One button both pauses and resumes: the paused bit in the shown job's status picks the
    // command sent to the meter. The button is disabled here and is not enabled again in this
    // method.
    m_pProgressMeter->SetJobCommand(record.dwJobId, (record.dwJobStatus & kJobPaused) != 0
                                                        ? JobCommand::kResume
                                                        : JobCommand::kPause);
}

void CDetail::OnCancelButton() {
    TraceScope scope(L"CDetail::OnCancelButton");
    for (UINT control : {kStopButton, kPauseButton, kCancelButton}) {
        m_view.SetProgressControlState(control, kShownDisabled);
    }
    CancelCurrentJob();
}

void CDetail::OnTroubleShoot() {
    TraceScope scope(L"CDetail::OnTroubleShoot");
    // Without a printer status there is no trouble to look up.
    if (!m_pPrinterStatus) return;
    // The status on display may be replaced while the help runs: what it asks for is taken now.
    const DWORD type = m_pPrinterStatus->TroubleType();
    const std::wstring text = m_pPrinterStatus->TroubleText();
    const int resource = m_pPrinterStatus->TroubleResource();
    const int16_t parameter = m_pPrinterStatus->TroubleParam();
    TraceWrite(scope, L"Trouble type : %d\n", static_cast<int>(type));
    // The values are read before this check; with no trouble nothing changes, m_bAutoOpen
    // included.
    if (type == kTroubleNone) return;
    // m_bTroubleshooting marks the time the help runs. m_bAutoOpen is switched off for that time
    // and afterwards restored to whatever value it had.
    m_bTroubleshooting = true;
    const bool autoOpen = m_bAutoOpen;
    m_bAutoOpen = false;
    switch (type) {
        // Type 1 opens the trouble text as an address through the shell. The help-text type shows
        // the resource in a modal dialog with the troubleshoot button disabled meanwhile. Any
        // other type goes to the utility library with the printer's names and the trouble
        // parameter.
        case 1: CurrentShellActions().OpenAddress(Window(), text); break;
        case kTroubleHelpText: {
            m_view.SetMessageControlState(kTroubleShootButton, kShownDisabled);
            CTroubleDialog dialog(m_modules.resources, Window(), resource);
            dialog.DoModal();
            m_view.SetMessageControlState(kTroubleShootButton, kShownEnabled);
            break;
        }
        default: {
            TroubleUtilityNames names;
            names.printerName = m_printerName;
            names.driverName = m_driverName;
            names.portName = m_portName;
            names.modelId = m_modelId;
            RunTroubleUtility(m_statusPrinter.utilityDllName, type, names, parameter);
            break;
        }
    }
    m_bAutoOpen = autoOpen;
    m_bTroubleshooting = false;
    // The status stored meanwhile is read again.
    PostMessageW(Window(), WM_RESULT_BDSTATUS, 1, 0);
}

void CDetail::OnSupport() {
    TraceScope scope(L"CDetail::OnSupport");
    // Nothing happens without a support page. The SupportDialog value in the model's section of
    // the data file defaults to 0 and asks first only when it is 1 and the page is an address.
    if (m_supportPage.text.empty()) return;
    const UINT askFirst =
        GetPrivateProfileIntW(m_modelId.c_str(), L"SupportDialog", 0, m_dataFile.c_str());
    if (askFirst == 1 && m_supportPage.kind == kSupportAddress) {
        const int answer =
            ShowMessageBox(Window(), LoadResourceString(m_modules.resources, kIdsSupportQuestion),
                           LoadResourceString(m_modules.resources, kIdsSupportQuestionCaption),
                           MB_ICONQUESTION | MB_YESNO);
        // Any answer but Yes cancels opening the page.
        if (answer != IDYES) return;
    }
    const INT_PTR result = CurrentShellActions().OpenAddress(Window(), m_supportPage.text);
    TraceWrite(scope, L"ShellExecute : %d\n", static_cast<int>(result));
    // Results above 32 count as success. Otherwise the failure message gets a suffix by page kind:
    // " 3" for a key file and " 4" for any other kind.
    if (result > 32) return;
    const wchar_t* suffix = m_supportPage.kind == kSupportKeyFile ? L" 3" : L" 4";
    ShowMessageBox(Window(), LoadResourceString(m_modules.resources, kIdsSupportFailed) + suffix,
                   LoadResourceString(m_modules.resources, kIdsSupportFailedCaption), MB_OK);
}

void CDetail::OnHelp() {
    TraceScope scope(L"CDetail::OnHelp");
    // A tip without a help string (ID 0) opens nothing. The string is parsed into a numeric help
    // context, and a negative context also opens nothing.
    const UINT helpString = m_view.TipView().CurrentTipHelpId();
    if (helpString == 0) return;
    const long context = ParseHelpContext(LoadResourceString(m_modules.resources, helpString));
    TraceWrite(scope, L"Help context : %ld\n", context);
    if (context < 0) return;
    // The help file is looked up through the driver settings library for this printer, driver,
    // model and port; an empty name opens nothing.
    const std::wstring helpFile =
        CDriverSettingsLibrary(m_driverName, m_modelId, m_printerName, m_portName)
            .HelpFile(m_dataFile);
    TraceWrite(scope, L"Help file : %ls\n", helpFile.c_str());
    if (helpFile.empty()) return;
    // HTML help is owned by the desktop window, and its handle is kept in m_hHelpWindow, which
    // OnOk checks to hide the window rather than close it. WinHelp is owned by this window, and no
    // handle is kept.
    if (IsHtmlHelpFile(helpFile)) {
        m_hHelpWindow = CurrentShellActions().HtmlHelp(
            GetDesktopWindow(), helpFile, kHtmlHelpContext, static_cast<DWORD_PTR>(context));
    } else {
        CurrentShellActions().WinHelp(Window(), helpFile, HELP_CONTEXT,
                                      static_cast<ULONG_PTR>(context));
    }
}

void CDetail::OnServiceCall() {
    TraceScope scope(L"CDetail::OnServiceCall");
    RegistryKey data;
    // The notice text is a string value under the current user's data key, named after the printer
    // or port that PrinterOrPort gives; a missing key or an empty value shows nothing.
    if (!data.Open(HKEY_CURRENT_USER, L"Software\\KAVRO\\ZEL3\\ZELData", KEY_READ)) return;
    const std::wstring text = data.QueryString(PrinterOrPort(), L"", kServiceCallTextBytes);
    if (text.empty()) return;
    ShowMessageBox(Window(), text, L"Service Call Error!", MB_ICONINFORMATION);
}

void CDetail::OnPrintQueue() {
    TraceScope scope(L"CDetail::OnPrintQueue");
    // The host program's path comes from the driver's file layout, with a default name; with no
    // path found the print queue is not opened.
    const std::wstring program = GetDriverFilePath(
        layout::kHostProgram, layout::kDefaultHostProgram, m_driverName, m_modelId, m_printerName);
    if (program.empty()) {
        TraceWrite(scope, L"No host program\n");
        return;
    }
    // The parameter text carries this window's handle as an integer next to the printer, driver
    // and model names, and goes to the started program through StartProgramWithParameterFile.
    const std::wstring text = PrintQueueParameterText(m_printerName, m_driverName, m_modelId,
                                                      reinterpret_cast<uintptr_t>(Window()));
    if (!StartProgramWithParameterFile(program, text)) {
        TraceWrite(scope, L"The host program cannot start\n");
    }
}

void CDetail::OnBuyInk() {
    TraceScope scope(L"CDetail::OnBuyInk");
    InkSupplyLaunchers& inkSupply = CurrentInkSupplyLaunchers();
    const InkSupplyPrinter printer = InkPrinter();
    // The buy page needs a printer status and ink ordering enabled for this printer. Its address
    // is the status's ink status URL for index 0, built from the resources, the data file and the
    // model.
    if (!m_pPrinterStatus || !inkSupply.InkOrderEnabled(printer)) return;
    InkStatusUrlSource source;
    source.resources = m_modules.resources;
    source.dataFile = m_dataFile;
    source.modelId = m_modelId;
    inkSupply.OpenBuyNowUrl(Window(), printer, m_pPrinterStatus->GetInkStatusURL(0, source));
}

}  // namespace zel
