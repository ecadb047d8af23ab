#include "window/tip_view.h"

namespace zel {
namespace {

constexpr int kTipsButton = 317;
constexpr int kTipText = 318;
constexpr int kTipIcon = 319;
constexpr int kTipHelp = 320;
constexpr int kBandStart = 379;
constexpr int kBandEnd = 382;
constexpr UINT kFirstTip = 2300;

}  // namespace

bool CTipView::Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) {
    CViewBase::Initialize(dialog, modules, names);
    AdoptControls({kTipsButton, kTipIcon, kTipText, kTipHelp});
    if (Item(kBandStart) == nullptr || Item(kBandEnd) == nullptr || Item(kTipText) == nullptr) {
        return false;
    }
    MeasureBand(kBandStart, kBandEnd);
    m_tipsOffHeight = StackRectOf(dialog, Item(kTipText)).top - m_rect.top;
    HideMarker(kBandEnd);
    SetItemText(kTipText, String(kFirstTip));
    return true;
}

void CTipView::GetSize(int* width, int* height) const {
    if (width != nullptr) *width = m_rect.right - m_rect.left;
    if (height != nullptr) *height = m_tipsOn ? m_rect.bottom - m_rect.top : m_tipsOffHeight;
}

void CTipView::Move(int x, int y) { MoveBand(x, y); }

void CTipView::SetTipsOn(bool on) {
    if (on == m_tipsOn) return;
    m_tipsOn = on;
    ApplyControls();
}

int CTipView::WantedState(int controlId) const {
    if (controlId == kTipsButton || m_tipsOn) return kControlEnabled | kControlShown;
    return 0;
}

}  // namespace zel
