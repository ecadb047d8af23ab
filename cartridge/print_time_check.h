// The cartridge check of a print job that waits for it: the status window opens the check's
// wait dialog (template 107), which decides from the status, the country rules and the interval
// rule whether to ask, and shows the country's warning when a cartridge is not genuine.
#pragma once

#include <windows.h>

#include <string>

#include "window/job_wait_dialogs.h"
#include "window/progress_meter_interface.h"

namespace zel {

// Answers of the print-time check: 1 go on, 2 stop the job, 16 no decision.
constexpr int kPrintTimeGoOn = 1;
constexpr int kPrintTimeStop = 2;
constexpr int kPrintTimeNoDecision = 16;

class CCsicWaitDialog {
  public:
    // resources: where template 107 and the warnings are; null: the process's resources.
    CCsicWaitDialog(HWND owner, HINSTANCE resources);

    // 16 without a meter or a printer name, or when the dialog ends without a result.
    int DoModal(const std::wstring& printerName, const std::wstring& dataFile,
                ProgressMeterInterface* meter);

    // The check itself, as the dialog runs it (public for the window-less path).
    int Check();

  private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    int DispErrorAndSendEXCmd(HWND owner, const int32_t (&flags)[6], int dialogType,
                              int dialogParameter);

    HWND m_owner;
    HINSTANCE m_resources;
    std::wstring m_printerName;
    std::wstring m_dataFile;
    ProgressMeterInterface* m_meter = nullptr;
    HWND m_dialog = nullptr;
};

// The job-wait answer for the cartridge check: 1 or 2, or 16 when no decision was made.
int RunPrintTimeCartridgeCheck(const JobWaitRequest& request);

}  // namespace zel
