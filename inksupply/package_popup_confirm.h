// The question before the package picture is printed (template 121, owned by the pop-up): print
// or cancel.
#pragma once

#include <windows.h>

#include "window/dialog_base.h"

namespace zel {

namespace confirm_control {
constexpr int kPrint = 31151;
constexpr int kCancel = 31152;
constexpr int kMessage = 31153;
}  // namespace confirm_control

class CConfirm : public CDialogBase {
  public:
    CConfirm(HINSTANCE resources, HWND owner);
    // IDOK to print; IDCANCEL otherwise (also when a text is missing), -1 without the template.
    INT_PTR DoModal();

  protected:
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    HINSTANCE m_resources;
};

}  // namespace zel
