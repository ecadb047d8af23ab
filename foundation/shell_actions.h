// What hands work to the shell or a help viewer: opening a web address or a program, a printer's
// queue window and help topics. Each would leave the process or open windows a test cannot close
// (Wine's shell even ends the process on the print queue), so tests put a stand-in here that
// records the request and answers as it was told.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

class ShellActions {
  public:
    virtual ~ShellActions() = default;
    // ShellExecuteW with the default verb, SW_SHOWNORMAL; its result (above 32 on success).
    virtual INT_PTR OpenAddress(HWND owner, const std::wstring& address) = 0;
    // A program opened by the shell ("open", SW_SHOWNORMAL) with its parameters, which may be
    // empty; the shell's result (above 32 on success).
    virtual INT_PTR OpenProgram(HWND owner, const std::wstring& program,
                                const std::wstring& parameters) = 0;
    // The printer's queue window (SHInvokePrinterCommandW, PRINTACTION_OPEN, modal).
    virtual bool OpenPrinterQueue(HWND owner, const std::wstring& printerName) = 0;
    // The HTML help viewer (HtmlHelpW); its answer, null when the viewer is missing.
    virtual HWND HtmlHelp(HWND caller, const std::wstring& file, UINT command, DWORD_PTR data) = 0;
    // WinHelpW; true on success.
    virtual bool WinHelp(HWND owner, const std::wstring& file, UINT command, ULONG_PTR data) = 0;
};

// The shell and the help viewers, or the stand-in a test installed.
ShellActions& CurrentShellActions();
// nullptr goes back to the shell. The stand-in must outlive its use.
void SetShellActionsForTests(ShellActions* standIn);

}  // namespace zel
