// The status window's support band: the button that opens the printer's problem-solving page.
// The page itself is found and opened with the support services; this view only places the
// button and offers it when a page and a browser for it exist.
#pragma once

#include "window/view_base.h"

namespace zel {

class CSupportView : public CViewBase {
  public:
    bool Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) override;
    void GetSize(int* width, int* height) const override;
    void Move(int x, int y) override;
    int SetViewStatus(const CPrinterStatus&, const CProgressInfo&) override { return 1; }

    // Shown with a support page, enabled with a program for ".HTM" pages.
    void SetAvailable(bool htmHandler, bool supportUrl);

  protected:
    int WantedState(int controlId) const override;

  private:
    bool m_htmHandler = false;
    bool m_supportUrl = false;
};

}  // namespace zel
