/*
 * Drives the status window's progress band. Initialize adopts the band's controls from the dialog
 * template, sets up the banner, the animation, the progress bar and the bold buy-ink button, and
 * measures the band. SetViewStatus then refreshes the texts, the bar and the pause caption from
 * each progress record, and it writes a control only when its text differs. SetBuyInk feeds
 * WantedState, and the destructor frees the font that Initialize made.
 */
#include "window/progress_view.h"

#include <cstring>
#include <cwchar>
#include <iterator>

#include "foundation/trace.h"
#include "status/url_pattern.h"

namespace zel {
namespace {

constexpr int kBanner = 378;
constexpr int kAnimation = 304;
constexpr int kDocument = 300;
constexpr int kPages = 301;
constexpr int kPaper = 306;
constexpr int kRemaining = 302;
constexpr int kBar = 305;
constexpr int kStop = 308;
constexpr int kPause = 309;
constexpr int kBuyInk = 389;
// Commands the window answers that no layout shows unless the pop-up actions ask for them.
constexpr int kCancel = 310;
constexpr int kQueue = 411;
constexpr int kServiceCall = 91;
constexpr int kBandStart = 382;

constexpr UINT kBannerPicture = 595;
constexpr UINT kPrintingFrames[] = {589, 590, 591};
constexpr UINT kBuyInkCaption = 31299;
constexpr UINT kMediaType = 1560;
constexpr UINT kPaperSize = 1500;
constexpr UINT kPagesFormat = 1700;
constexpr UINT kMinutesFormat = 1702;
constexpr UINT kSecondsFormat = 1703;
constexpr UINT kPauseCaption = 1602;
constexpr UINT kResumeCaption = 1603;
constexpr DWORD kJobPaused = 0x10;

// Copies at most capacity characters and stops early at a zero, so the copy ends at capacity even
// when the field has no terminator.
std::wstring Bounded(const wchar_t* text, size_t capacity) {
    return std::wstring(text, wcsnlen(text, capacity));
}

}  // namespace

CProgressView::~CProgressView() {
    if (m_buyInkFont != nullptr) DeleteObject(m_buyInkFont);
}

bool CProgressView::Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) {
    TraceScope scope(L"CProgressView::Initialize");
    CViewBase::Initialize(dialog, modules, names);
    AdoptControls({kBanner, kAnimation, kDocument, kPages, kPaper, kRemaining, kBar, kStop, kPause,
                   kBuyInk, kCancel, kQueue, kServiceCall});
    // Initialize fails without these two, because the band is measured from the first and the bar
    // is used unconditionally. The banner, animation and buy-ink controls are set up only when
    // they are present.
    if (Item(kBandStart) == nullptr || Item(kBar) == nullptr) {
        TraceWrite(scope, L"Error : template lacks the progress controls\n");
        return false;
    }
    // The cancel, queue and service-call commands start with state 0, which has neither the
    // enabled bit nor the shown bit.
    for (int hidden : {kCancel, kQueue, kServiceCall}) m_controlStates[hidden] = 0;
    if (HWND banner = Item(kBanner)) {
        m_banner.Attach(banner, modules, false);
        m_banner.SetBitmap(kBannerPicture);
    }
    if (HWND animation = Item(kAnimation)) {
        m_animation.Attach(animation, modules, false);
        m_animation.SetFrames(
            std::vector<UINT>(std::begin(kPrintingFrames), std::end(kPrintingFrames)));
    }
    m_bar.Attach(Item(kBar));
    m_bar.SetDirection(BarDirection::kFromLeft);
    // The bar starts empty on a 0..100 scale, the same scale SetViewStatus falls back to when a
    // record has no total.
    m_bar.SetRange(0, 100);
    m_bar.SetPos(0);
    if (HWND buyInk = Item(kBuyInk)) {
        const std::wstring caption = String(kBuyInkCaption);
        if (!caption.empty()) SetWindowTextW(buyInk, caption.c_str());
        m_buyInkFont = DialogFontVariant(FW_BOLD, 0);
        SendMessageW(buyInk, WM_SETFONT, reinterpret_cast<WPARAM>(m_buyInkFont), FALSE);
    }
    // The paper texts are a read-only edit in some templates: no caret blinks in them.
    HideCaret(Item(kPaper));
    MeasureBand(kBandStart, 0);
    return true;
}

void CProgressView::End() {
    m_animation.Detach();
    m_banner.Detach();
    m_bar.Detach();
}

void CProgressView::GetSize(int* width, int* height) const {
    if (width != nullptr) *width = m_rect.right - m_rect.left;
    if (height != nullptr) *height = m_rect.bottom - m_rect.top;
}

void CProgressView::Move(int x, int y) { MoveBand(x, y); }

void CProgressView::SetBuyInk(bool offered, HBRUSH highlight) {
    m_highlight = highlight;
    m_buyInk = offered;
    ApplyControl(kBuyInk);
}

// The buy-ink button wants state 0 while no purchase is offered. Every other control wants to be
// enabled and shown.
int CProgressView::WantedState(int controlId) const {
    if (controlId == kBuyInk && !m_buyInk) return 0;
    return kControlEnabled | kControlShown;
}

void CProgressView::OnDrawItem(UINT controlId, const DRAWITEMSTRUCT* draw) {
    if (controlId == kBuyInk) DrawHighlightButton(draw, m_highlight, m_buyInkFont);
}

// Always returns 1. A progress without a record leaves every control as it was.
int CProgressView::SetViewStatus(const CPrinterStatus&, const CProgressInfo& progress) {
    if (!progress.HasRecord()) return 1;
    const JobProgressRecord& record = progress.record;

    const std::wstring document = Bounded(record.szDocument, 64);
    if (ItemText(kDocument) != document) SetItemText(kDocument, document);
    const std::wstring pages = FillUrlPattern(
        String(kPagesFormat),
        {static_cast<int>(record.currentSheet), static_cast<int>(record.sheetCount)});
    if (ItemText(kPages) != pages) SetItemText(kPages, pages);

    // The paper text is rebuilt only for the first record or when the three property codes change,
    // so it is not rewritten for every record while the codes stay the same.
    if (!m_propertiesShown ||
        memcmp(m_propertyCodes, record.propertyCodes, sizeof(m_propertyCodes)) != 0) {
        memcpy(m_propertyCodes, record.propertyCodes, sizeof(m_propertyCodes));
        m_propertiesShown = true;
        const std::wstring paper = String(kMediaType) + L" : " + Bounded(record.mediaType, 64) +
                                   L"\r\n" + String(kPaperSize) + L" : " +
                                   Bounded(record.paperSize, 64) + L"\r\n";
        if (ItemText(kPaper) != paper) SetItemText(kPaper, paper);
        HideCaret(Item(kPaper));
    }

    std::wstring remaining;
    if (record.remainingTimeValid != 0) {
        // Only whole minutes are shown. For example, 150 seconds shows the minutes format with 2,
        // while 45 seconds gives 0 minutes and shows the seconds format with 45. An invalid time
        // clears the text.
        const int minutes = static_cast<int>(record.remainingSeconds / 60);
        remaining = minutes != 0 ? FillUrlPattern(String(kMinutesFormat), {minutes})
                                 : FillUrlPattern(String(kSecondsFormat),
                                                  {static_cast<int>(record.remainingSeconds)});
    }
    if (ItemText(kRemaining) != remaining) SetItemText(kRemaining, remaining);

    // A total below 1 resets the bar to empty on 0..100. A negative done count with a positive
    // total leaves the bar as it was.
    if (static_cast<int>(record.progressTotal) < 1) {
        m_bar.SetRange(0, 100);
        m_bar.SetPos(0);
    } else if (static_cast<int>(record.progressDone) >= 0) {
        m_bar.SetRange(0, static_cast<int>(record.progressTotal));
        m_bar.SetPos(static_cast<int>(record.progressDone));
    }

    // A new job may be stopped and paused again, whatever the last one allowed.
    if (record.dwJobId != m_lastJobId && m_enabled) {
        // Erasing the stored states lets ApplyControl set stop and pause afresh. While the view is
        // disabled the job ID is not recorded, so the reset happens on the first record after it
        // is enabled again.
        m_controlStates.erase(kStop);
        m_controlStates.erase(kPause);
        ApplyControl(kStop);
        ApplyControl(kPause);
        m_lastJobId = record.dwJobId;
    }

    // Status bit 0x10 picks the resume caption, otherwise the pause caption. An empty string
    // leaves the button text unchanged.
    const std::wstring pause =
        String((record.dwJobStatus & kJobPaused) != 0 ? kResumeCaption : kPauseCaption);
    if (!pause.empty() && ItemText(kPause) != pause) SetItemText(kPause, pause);
    return 1;
}

}  // namespace zel
