/*
 * Drives the status window's top band. Initialize adopts the template's controls, measures the
 * band and keeps two rectangles for the detail text; SetClass switches between those rectangles.
 * SetViewStatus copies each new status and job into the controls. Visibility of the document name
 * and trouble controls follows WantedState, which reads m_class and m_trouble, so each is changed
 * before ApplyControl is called for its controls.
 */
#include "window/status_message_view.h"

#include "foundation/trace.h"
#include "status/url_pattern.h"
#include "window/detail_cartridge_lines.h"

namespace zel {
namespace {

// Control IDs in the dialog template; kBannerPicture is the banner's bitmap resource.
constexpr int kBanner = 377;
constexpr int kStatusPicture = 210;
constexpr int kStatusText = 212;
constexpr int kMessageText = 384;
constexpr int kTroubleIcon = 241;
constexpr int kTroubleButton = 215;
constexpr int kDocumentName = 307;
constexpr int kBandEnd = 380;
constexpr UINT kBannerPicture = 595;
// The blinking mark covers the whole status picture.
constexpr int kPictureWidth = 111;
constexpr int kPictureHeight = 88;
constexpr int kTextGap = 2;

}  // namespace

CStatusMessageView::~CStatusMessageView() {
    if (m_headingFont != nullptr) DeleteObject(m_headingFont);
}

bool CStatusMessageView::Initialize(HWND dialog, const WindowModules& modules,
                                    const ViewNames& names) {
    TraceScope scope(L"CStatusMessageView::Initialize");
    CViewBase::Initialize(dialog, modules, names);
    m_printerName = names.printerName;
    m_inkInfo = std::make_unique<CPrnInkInfo>(modules.resources);
    AdoptControls({kBanner, kMessageText, kStatusPicture, kStatusText, kDocumentName, kTroubleIcon,
                   kTroubleButton});
    // Without these three controls the view cannot show a status or measure its band, so
    // Initialize fails.
    if (Item(kStatusText) == nullptr || Item(kMessageText) == nullptr ||
        Item(kBandEnd) == nullptr) {
        TraceWrite(scope, L"Error : template lacks the status message controls\n");
        return false;
    }
    if (HWND banner = Item(kBanner)) {
        m_banner.Attach(banner, modules, false);
        m_banner.SetBitmap(kBannerPicture);
    }
    if (HWND picture = Item(kStatusPicture)) m_picture.Attach(picture, modules, false);
    m_headingFont = DialogFontVariant(FW_BOLD, 12);
    SendMessageW(Item(kMessageText), WM_SETFONT, reinterpret_cast<WPARAM>(m_headingFont), FALSE);

    // The template gives the detail placement; the pop-up placement ends above the document name.
    m_textRect[1] = StackRectOf(dialog, Item(kStatusText));
    m_textRect[0] = m_textRect[1];
    if (HWND document = Item(kDocumentName)) {
        const RECT below = StackRectOf(dialog, document);
        // Only a document name whose top lies inside the text rectangle shortens it: with text
        // 10..100 and the name at 80, the pop-up text ends at 78.
        if (below.top - kTextGap > m_textRect[0].top && below.top < m_textRect[0].bottom) {
            m_textRect[0].bottom = below.top - kTextGap;
        }
    }
    MeasureBand(0, kBandEnd);
    HideMarker(kBandEnd);
    return true;
}

void CStatusMessageView::End() {
    m_picture.Detach();
    m_banner.Detach();
}

void CStatusMessageView::GetSize(int* width, int* height) const {
    if (width != nullptr) *width = m_rect.right - m_rect.left;
    if (height != nullptr) *height = m_rect.bottom - m_rect.top;
}

void CStatusMessageView::Move(int x, int y) {
    // The offset is taken against the origin before MoveBand, and the same offset keeps both text
    // rectangles in step with the moved band.
    const int dx = x - m_origin.x;
    const int dy = y - m_origin.y;
    MoveBand(x, y);
    for (RECT& rect : m_textRect) OffsetRect(&rect, dx, dy);
}

void CStatusMessageView::SetClass(int placement) {
    if (placement != kMessageClassPopup && placement != kMessageClassDetail) return;
    // m_class starts at 0, so the first valid placement is always applied; other values are
    // ignored.
    if (placement == m_class) return;
    m_class = placement;
    // The document name is cleared here; the next SetViewStatus fills it again when a job record
    // is there.
    SetItemText(kDocumentName, L"");
    PlaceDetailText();
    ApplyControl(kDocumentName);
}

void CStatusMessageView::PlaceDetailText() {
    HWND text = Item(kStatusText);
    const RECT& rect = m_textRect[m_class == kMessageClassDetail ? 1 : 0];
    const int frameX = GetSystemMetrics(SM_CYDLGFRAME);
    // The frame width, and vertically the caption height too, are taken off the stacking
    // coordinates before SetWindowPos places the control.
    const int frameY = frameX + GetSystemMetrics(SM_CYCAPTION);
    SetWindowPos(text, nullptr, rect.left - frameX, rect.top - frameY, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

int CStatusMessageView::WantedState(int controlId) const {
    switch (controlId) {
        case kDocumentName:
            // The document name has no place in the detail placement, so it is hidden and disabled
            // there.
            return m_class == kMessageClassDetail ? 0 : (kControlEnabled | kControlShown);
        case kTroubleIcon:
        case kTroubleButton: return m_trouble ? (kControlEnabled | kControlShown) : 0;
        default: return kControlEnabled | kControlShown;
    }
}

std::wstring CStatusMessageView::DetailText(const CPrinterStatus& status) {
    TraceScope scope(L"CStatusMessageView::DetailText");
    const int detailId = status.Row().detailId;
    if (detailId <= 0) return std::wstring();
    const std::wstring detail = String(static_cast<UINT>(detailId));
    // A missing string, or a format without a cartridge list, is shown as it stands.
    if (detail.empty() || !DetailTakesCartridgeLines(detailId)) return detail;
    std::wstring lines;
    if (status.HasRecord() && m_inkInfo != nullptr) {
        for (const CartridgeLineRow& row : CartridgeLinesForDetail(detailId, status.Record())) {
            const wchar_t* line =
                m_inkInfo->GetCardridgeTypeNum(m_printerName, row.nameStringId, row.colourIndex);
            // Cartridges without a type name are skipped; each kept line ends in CR LF, so two
            // cartridges give two lines.
            if (line == nullptr || *line == L'\0') continue;
            lines += line;
            lines += L"\r\n";
        }
    }
    TraceWrite(scope, L"csSubMsg = %ls\n", lines.c_str());
    // The format comes from the driver's library: only its one list place is filled.
    return FillUrlPattern(detail, {lines});
}

int CStatusMessageView::SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) {
    const std::wstring detail = DetailText(status);
    if (ItemText(kStatusText) != detail) SetItemText(kStatusText, detail);

    const PictureSet& pictures = status.Pictures();
    if (pictures.bitmapId != 0) m_picture.SetBitmap(pictures.bitmapId);
    if (pictures.blinkIconId != 0) {
        // The overlay lives in a member, so the address given to SetOverlay stays valid after this
        // call.
        m_overlay =
            CPictureControl::Overlay{pictures.blinkIconId, 0, 0, kPictureWidth, kPictureHeight, 1};
        m_picture.SetOverlay(&m_overlay);
    } else {
        m_picture.SetOverlay(nullptr);
    }

    const std::wstring message =
        status.Row().messageId > 0 ? String(static_cast<UINT>(status.Row().messageId)) : L"";
    if (ItemText(kMessageText) != message) SetItemText(kMessageText, message);

    const bool trouble = status.TroubleType() != kTroubleNone;
    // The trouble controls are reapplied only when trouble starts or ends.
    if (trouble != m_trouble) {
        m_trouble = trouble;
        ApplyControl(kTroubleIcon);
        ApplyControl(kTroubleButton);
    }
    const std::wstring document =
        progress.HasRecord()
            ? std::wstring(progress.record.szDocument, wcsnlen(progress.record.szDocument, 64))
            : std::wstring();
    if (ItemText(kDocumentName) != document) SetItemText(kDocumentName, document);
    return 1;
}

}  // namespace zel
