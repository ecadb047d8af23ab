// The wait dialog (template 111) shown while monitoring of shared printers is switched on or off:
// through the status agent's control library when the driver names one, else by the
// bidirectional library's setup program. It closes when the work reports back or after a
// time-out; without template 111 the switch starts without any window.
#pragma once

#include <windows.h>

#include <string>

#include "comm/agent_control.h"
#include "window/dialog_base.h"

namespace zel {

// Posted by the setup program ("/Ret=WM:") and by the agent's worker when they are done.
constexpr UINT kBdApiSetupDoneMessage = WM_USER + 10;
constexpr UINT kAgentControlDoneMessage = WM_USER + 11;

class CWaitDlg : public CDialogBase {
  public:
    static constexpr WORD kTemplateId = 111;
    static constexpr int kMessageControl = 222;
    static constexpr UINT kTitleTextId = 1360;
    static constexpr UINT kMessageTextId = 3003;
    static constexpr UINT_PTR kStartTimer = 1;
    static constexpr UINT kStartDelayMs = 100;
    static constexpr UINT_PTR kTimeoutTimer = 10;

    // Loads the resource library (when a path is given) and binds the agent's control library
    // for the driver and printer.
    CWaitDlg(const std::wstring& driverName, const std::wstring& printerName,
             const std::wstring& resourceLibraryPath, HWND owner);
    // Frees the resource library; the agent's binding waits for its worker and unloads.
    ~CWaitDlg() override;

    // Starts the switch: mode 0 off, 1 on (the agent alone knows "install only", any other mode).
    // 1 when it was started and will report to this dialog's window, else 0.
    int SetSAgentEx(int mode);
    bool HasTemplate() const;
    // Shows template 111 modally and starts the switch shortly after it appears. Answers IDOK when
    // the work reported back, IDCANCEL on the time-out (or WM_CLOSE), IDABORT when nothing
    // started, -1 when the dialog cannot be made.
    INT_PTR DoModal(int mode);
    // 1 when the switch was started.
    int Result() const { return m_iResult; }
    bool IsAgentBound() const { return m_agent.IsBound(); }

  protected:
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void OnInitDialog();
    void OnTimer(UINT_PTR timer);
    void Finish(INT_PTR endCode);
    int StartSetupProgram(int mode);
    std::wstring LoadText(UINT id) const;

    HINSTANCE m_hResourceLibrary = nullptr;
    SAgentControl m_agent;
    std::wstring m_strDriverName;
    std::wstring m_strPrinterName;
    int m_iMode = 0;
    int m_iResult = 0;
    UINT_PTR m_nTimer = 0;
    bool m_bPending = false;
};

// What the preferences call on OK when the shared-printer check box changed: the wait dialog
// when the library has template 111, else SetSAgentEx at once without a window. True when the
// switch was started.
bool SwitchSharedMonitoring(const std::wstring& driverName, const std::wstring& printerName,
                            const std::wstring& resourceLibraryPath, HWND owner, bool switchOn);

// The time-out after the start; 0 puts back the 10 000 ms.
void SetWaitDialogTimeoutForTests(UINT milliseconds);

}  // namespace zel
