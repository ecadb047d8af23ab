/*
 * Places the support band and sets its button from two facts the status window supplies: whether a
 * program for .HTM pages exists and whether a support page was found.
 */
#include "window/support_view.h"

namespace zel {
namespace {

constexpr int kSupportButton = 386;
constexpr int kBandStart = 380;
constexpr int kBandEnd = 385;

}  // namespace

bool CSupportView::Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) {
    CViewBase::Initialize(dialog, modules, names);
    AdoptControls({kSupportButton});
    // Both band markers are needed to measure the band; without them the view reports failure.
    if (Item(kBandStart) == nullptr || Item(kBandEnd) == nullptr) return false;
    MeasureBand(kBandStart, kBandEnd);
    HideMarker(kBandEnd);
    return true;
}

void CSupportView::GetSize(int* width, int* height) const {
    if (width != nullptr) *width = m_rect.right - m_rect.left;
    if (height != nullptr) *height = m_rect.bottom - m_rect.top;
}

void CSupportView::Move(int x, int y) { MoveBand(x, y); }

void CSupportView::SetAvailable(bool htmHandler, bool supportUrl) {
    m_htmHandler = htmHandler;
    m_supportUrl = supportUrl;
    ApplyControls();
}

int CSupportView::WantedState(int controlId) const {
    if (controlId != kSupportButton) return kControlEnabled | kControlShown;
    // A page without a .HTM program gives a shown but disabled button.
    return (m_htmHandler ? kControlEnabled : 0) | (m_supportUrl ? kControlShown : 0);
}

}  // namespace zel
