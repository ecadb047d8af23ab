// The status window's button band: the main button and the sub button, whose captions name the
// action the status offers (its button set and sub button), the buy-ink button and the print
// queue button. The actions themselves are the controller's.
#pragma once

#include "window/view_base.h"

namespace zel {

class CButtonBar : public CViewBase {
  public:
    ~CButtonBar() override;
    bool Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) override;
    bool SetFocus() override;
    void GetSize(int* width, int* height) const override;
    void Move(int x, int y) override;
    int SetViewStatus(const CPrinterStatus&, const CProgressInfo&) override { return 1; }
    void OnDrawItem(UINT controlId, const DRAWITEMSTRUCT* draw) override;

    // The layout the bar shows itself for (1-4): its buttons only in layouts 1 and 2.
    void SetState(int layout);
    // The captions of the main and sub button by their string IDs; a button whose string does
    // not exist is hidden.
    void ShowButtons(int buttonSet, int subButton);
    void SetBuyInk(bool offered, HBRUSH highlight);

  protected:
    int WantedState(int controlId) const override;

  private:
    bool Visible(int controlId) const;

    int m_state = 0;
    bool m_mainAvailable = false;
    bool m_subAvailable = false;
    bool m_buyInk = false;
    HBRUSH m_highlight = nullptr;
    HFONT m_buyInkFont = nullptr;
};

}  // namespace zel
