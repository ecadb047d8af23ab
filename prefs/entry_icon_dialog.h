// The tray icon entry dialog (template 145): asks once whether the printer gets a
// notification-area icon, with an animation of the icon lighting up beside the printer.
#pragma once

#include <windows.h>

#include "window/dialog_base.h"
#include "window/picture_control.h"
#include "window/window_modules.h"

namespace zel {

class CEntryIconDlg : public CDialogBase {
  public:
    static constexpr WORD kTemplateId = 145;
    static constexpr UINT kMessageTextId = 247;
    static constexpr int kMessageControl = 1001;
    static constexpr int kPictureControl = 1002;
    static constexpr UINT kIconOnBitmap = 501;
    static constexpr UINT kIconOffBitmap = 500;
    static constexpr UINT_PTR kFrameTimer = 1;
    static constexpr UINT kFrameIntervalMs = 1000;

    CEntryIconDlg(const WindowModules& modules, HWND owner);

    // Modal: IDOK when the icon is wanted, IDCANCEL when not, -1 when the dialog cannot be made.
    INT_PTR DoModal() { return RunModal(); }

    // The frame shown now (501 or 500).
    UINT CurrentFrame() const { return m_currentFrame; }

  protected:
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void OnInitDialog();
    void ShowFrame(UINT bitmapId);

    WindowModules m_modules;
    CPictureControl m_picture;
    UINT m_currentFrame = 0;
};

}  // namespace zel
