// The status window's progress band: the printing animation, the document, its pages and paper,
// the remaining time, the progress bar and the buttons that stop or pause the job (and buy ink
// when it is offered).
#pragma once

#include <windows.h>

#include <string>

#include "window/level_bar.h"
#include "window/picture_control.h"
#include "window/view_base.h"

namespace zel {

class CProgressView : public CViewBase {
  public:
    ~CProgressView() override;
    bool Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) override;
    void End() override;
    void GetSize(int* width, int* height) const override;
    void Move(int x, int y) override;
    int SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;
    void OnDrawItem(UINT controlId, const DRAWITEMSTRUCT* draw) override;

    void SetBuyInk(bool offered, HBRUSH highlight);
    const CLevelBar& ProgressBar() const { return m_bar; }

  protected:
    int WantedState(int controlId) const override;

  private:
    CPictureControl m_banner;
    CPictureControl m_animation;
    CLevelBar m_bar;
    HFONT m_buyInkFont = nullptr;
    HBRUSH m_highlight = nullptr;
    bool m_buyInk = false;
    WORD m_propertyCodes[3] = {};
    bool m_propertiesShown = false;
    DWORD m_lastJobId = 0;
};

}  // namespace zel
