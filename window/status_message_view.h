// The status window's top band: the banner, the status picture with its blinking mark, the
// status heading and detail text, the troubleshooting button and the name of the document being
// printed. Its two placements differ in where the detail text lies: the pop-up placement leaves
// room for the document name below it, the detail placement gives the text the template's
// whole rectangle.
#pragma once

#include <memory>
#include <string>

#include "status/prn_ink_info.h"
#include "window/picture_control.h"
#include "window/view_base.h"

namespace zel {

constexpr int kMessageClassPopup = 1;
constexpr int kMessageClassDetail = 2;

class CStatusMessageView : public CViewBase {
  public:
    ~CStatusMessageView() override;
    bool Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) override;
    void End() override;
    void GetSize(int* width, int* height) const override;
    void Move(int x, int y) override;
    int SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;

    void SetClass(int placement);
    int Class() const { return m_class; }
    // The detail text of a status: its detail string, with the affected cartridges listed for
    // the formats that take them.
    std::wstring DetailText(const CPrinterStatus& status);

  protected:
    int WantedState(int controlId) const override;

  private:
    void PlaceDetailText();

    CPictureControl m_banner;
    CPictureControl m_picture;
    CPictureControl::Overlay m_overlay{};
    HFONT m_headingFont = nullptr;
    std::unique_ptr<CPrnInkInfo> m_inkInfo;
    std::wstring m_printerName;
    RECT m_textRect[2]{};  // 212 in the pop-up and detail placements, stacking coordinates
    int m_class = 0;
    bool m_trouble = false;
};

}  // namespace zel
