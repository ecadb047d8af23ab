// The troubleshooting dialog (template 103): the help text of a status, a binary resource of
// the resource library holding UTF-8 text up to its first zero, in a read-only text box.
#pragma once

#include <windows.h>

#include <string>

#include "window/dialog_base.h"

namespace zel {

constexpr WORD kTroubleDialogTemplate = 103;
constexpr int kTroubleTextControl = 1031;

// The help text of a resource: UTF-8 up to the first zero or the resource's end, with bare line
// feeds made into CR LF for the text box. Empty when the resource is missing.
std::wstring LoadTroubleHelpText(HINSTANCE resources, int resourceId);

class CTroubleDialog : public CDialogBase {
  public:
    CTroubleDialog(HINSTANCE resources, HWND owner, int helpResourceId);
    // Modal: IDOK or IDCANCEL, -1 when the template is missing.
    INT_PTR DoModal() { return RunModal(); }

  protected:
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    int m_helpResourceId;
};

}  // namespace zel
