// The status window's tip band: the tips on/off button and, while tips are on, a tip with its
// icon and a button for more about it. The band ends at the top of the tip text while tips are
// off. For now the view shows the first tip; the rotation of the tips, their help and the
// ink-low tip come with the tips.
#pragma once

#include "window/view_base.h"

namespace zel {

class CTipView : public CViewBase {
  public:
    bool Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) override;
    void GetSize(int* width, int* height) const override;
    void Move(int x, int y) override;
    int SetViewStatus(const CPrinterStatus&, const CProgressInfo&) override { return 1; }

    // Whether the tip, its icon and its help button are offered ("DisplayTips").
    void SetTipsOn(bool on);
    bool TipsOn() const { return m_tipsOn; }

  protected:
    int WantedState(int controlId) const override;

  private:
    bool m_tipsOn = true;
    int m_tipsOffHeight = 0;  // from the band's top to the top of the tip text
};

}  // namespace zel
