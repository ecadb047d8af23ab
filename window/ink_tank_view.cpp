#include "window/ink_tank_view.h"

#include "window/dialog_types.h"

namespace zel {
namespace {

constexpr int kInkPicture = 311;
constexpr int kFirstMeter = 390;
constexpr int kFirstLabel = 359;
constexpr int kInfoButton = 30600;
constexpr int kRemainingText = 30601;
constexpr int kDetailNote = 30602;
constexpr int kBandStart = 385;
constexpr int kBandEnd = 381;
constexpr int kDetailBandEnd = 30603;

bool DetailOnly(int controlId) {
    return controlId == kInfoButton || controlId == kRemainingText || controlId == kDetailNote;
}

}  // namespace

bool CInkTankView::Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) {
    CViewBase::Initialize(dialog, modules, names);
    AdoptControls({kInkPicture, kInfoButton, kRemainingText, kDetailNote});
    for (int i = 0; i < 6; ++i) AdoptControls({kFirstMeter + i, kFirstLabel + i});
    if (Item(kBandStart) == nullptr || Item(kBandEnd) == nullptr) return false;
    SetItemText(kRemainingText, L"");
    MeasureBand(kBandStart, kDetailBandEnd);
    m_detailHeight = m_rect.bottom - m_rect.top;
    MeasureBand(kBandStart, kBandEnd);
    HideMarker(kBandEnd);
    HideMarker(kDetailBandEnd);
    return true;
}

void CInkTankView::GetSize(int* width, int* height) const {
    if (width != nullptr) *width = m_rect.right - m_rect.left;
    if (height != nullptr) {
        *height = m_state == ZEL_DLGTYPE_DETAIL && m_detailHeight > 0 ? m_detailHeight
                                                                      : m_rect.bottom - m_rect.top;
    }
}

void CInkTankView::Move(int x, int y) { MoveBand(x, y); }

void CInkTankView::SetState(int layout) {
    if (layout == m_state) return;
    m_state = layout;
    if (m_state != ZEL_DLGTYPE_DETAIL) SetItemText(kRemainingText, L"");
    ApplyControls();
}

int CInkTankView::WantedState(int controlId) const {
    const bool detail = m_state == ZEL_DLGTYPE_DETAIL;
    if (DetailOnly(controlId) && !detail) return 0;
    if (controlId == kInkPicture && detail) return 0;
    return kControlEnabled | kControlShown;
}

}  // namespace zel
