// The status window's ink band: six ink meters with their cartridge labels, the heading shown
// outside the detail layout, and what the detail layout adds (a note, the remaining-count text
// and the cartridge information button). The band reaches further down in the detail layout.
// For now the view places, shows and enables these controls; the meters' levels and marks, the
// labels' cartridge types and the remaining count come with the ink level views.
#pragma once

#include "window/view_base.h"

namespace zel {

class CInkTankView : public CViewBase {
  public:
    bool Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) override;
    void GetSize(int* width, int* height) const override;
    void Move(int x, int y) override;
    int SetViewStatus(const CPrinterStatus&, const CProgressInfo&) override { return 1; }

    // The layout the view shows itself for (1-4).
    void SetState(int layout);
    int State() const { return m_state; }

  protected:
    int WantedState(int controlId) const override;

  private:
    int m_state = 0;
    int m_detailHeight = 0;  // down to the detail layout's marker
};

}  // namespace zel
