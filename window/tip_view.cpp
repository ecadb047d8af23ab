/*
 * Runs the tip band: at initialization it builds the tip list from the resource strings,
 * subclasses the tip text so that the rotation's timer messages reach this view, and shows the
 * first tip. The timer runs only while the band is shown; each tick asks the rotation whether to
 * move on, and each status can bring the next tip or drop the ink-low one. Hiding stops the timer
 * and rewinds, so showing again starts from the first tip. Toggling tips changes which controls
 * are offered and stores the choice under the user's printer key.
 */
#include "window/tip_view.h"

#include "foundation/registry_key.h"
#include "foundation/trace.h"
#include "window/control_subclass.h"

namespace zel {
namespace {

constexpr int kTipsButton = 317;
constexpr int kTipText = 318;
constexpr int kTipIcon = 319;
constexpr int kTipHelp = 320;
constexpr int kBandStart = 379;
constexpr int kBandEnd = 382;
constexpr UINT kTipIconId = 631;

constexpr SubclassProperties kProperties{L"zel.TipText", L"zel.TipText.Previous"};

}  // namespace

// The destructor detaches the subclass, stopping the timer first, and frees only the icon this
// view loaded itself.
CTipView::~CTipView() {
    DetachTipText();
    if (m_icon != nullptr) DestroyIcon(m_icon);
}

bool CTipView::Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) {
    TraceScope scope(L"CTipView::Initialize");
    CViewBase::Initialize(dialog, modules, names);
    m_printerKey = names.printerKey;
    AdoptControls({kTipsButton, kTipIcon, kTipText, kTipHelp});
    // The tip text is required besides the band markers: the timer and the tips-off height both
    // depend on it.
    if (Item(kBandStart) == nullptr || Item(kBandEnd) == nullptr || Item(kTipText) == nullptr) {
        TraceWrite(scope, L"Error : template lacks the tip controls\n");
        return false;
    }
    LoadTipIcon();
    WNDPROC previous = nullptr;
    // m_tipText is set only when the subclass attaches; if it fails, the timer is never started
    // and the tips do not rotate.
    if (m_tipText == nullptr &&
        AttachSubclass(Item(kTipText), kProperties, this, &CTipView::TipTextProc, &previous)) {
        m_tipText = Item(kTipText);
        m_tipTextProc = previous;
    }

    // A count string that is not plain digits gives no tips; the ink-low pair counts only when
    // both its strings are non-empty.
    const int declared = TipCountFromText(String(kTipCountString));
    const bool inkLowPair = !String(kInkLowTipText).empty() && !String(kInkLowTipHelp).empty();
    m_rotation.Build(declared, inkLowPair, [this](unsigned id) { return !String(id).empty(); });
    TraceWrite(scope, L"tips = %d\n", static_cast<int>(m_rotation.Tips().size()));

    MeasureBand(kBandStart, kBandEnd);
    // The height while tips are off runs from the band's top to the tip text's top.
    m_tipsOffHeight = StackRectOf(dialog, Item(kTipText)).top - m_rect.top;
    HideMarker(kBandEnd);

    // The first tip is shown at once, and the countdown restarts so that it stays for a full
    // rotation period.
    ChangeNextTip();
    ShowCurrentTip();
    m_rotation.RestartCountdown();
    return true;
}

void CTipView::End() { DetachTipText(); }

void CTipView::LoadTipIcon() {
    HWND icon = Item(kTipIcon);
    if (icon == nullptr) return;
    RECT size{};
    GetClientRect(icon, &size);
    for (HINSTANCE module : {m_modules.bitmaps, m_modules.resources}) {
        if (module == nullptr) continue;
        HANDLE loaded = LoadImageW(module, MAKEINTRESOURCEW(kTipIconId), IMAGE_ICON, size.right,
                                   size.bottom, 0);
        if (loaded == nullptr) continue;
        if (m_icon != nullptr) DestroyIcon(m_icon);
        m_icon = static_cast<HICON>(loaded);
        // The control's own icon from the template is shared and is not ours to free.
        SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(m_icon), 0);
        return;
    }
}

void CTipView::DetachTipText() {
    if (m_tipText == nullptr) return;
    StopTimer();
    DetachSubclass(m_tipText, kProperties, &CTipView::TipTextProc, m_tipTextProc);
    m_tipText = nullptr;
    m_tipTextProc = nullptr;
}

void CTipView::StartTimer() {
    if (m_timerRunning || m_tipText == nullptr) return;
    // m_timerRunning records only a timer that SetTimer actually created, so a failed start is
    // tried again by the next Show.
    m_timerRunning = SetTimer(m_tipText, kRotationTimer, kRotationMilliseconds, nullptr) != 0;
}

void CTipView::StopTimer() {
    if (m_timerRunning && m_tipText != nullptr) KillTimer(m_tipText, kRotationTimer);
    m_timerRunning = false;
}

LRESULT CALLBACK CTipView::TipTextProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CTipView*>(SubclassObject(window, kProperties));
    if (self == nullptr) return ForwardWithoutObject(window, kProperties, message, wParam, lParam);
    // The previous procedure is read before handling, since WM_NCDESTROY detaches and clears
    // m_tipTextProc before the message is passed on.
    const WNDPROC previous = self->m_tipTextProc;
    if (message == WM_TIMER && wParam == kRotationTimer) {
        self->OnRotationTimer();
        return 0;
    }
    if (message == WM_NCDESTROY) {
        self->DetachTipText();
        RemovePropW(window, kProperties.previous);
    }
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

void CTipView::OnRotationTimer() {
    const int before = m_rotation.NowIndex();
    // Most ticks only count down; the tip changes once every five ticks, and not during a job's
    // last seconds.
    if (!m_rotation.Tick()) return;
    TraceScope scope(L"CTipView::ChangeNextTip");
    TraceWrite(scope, L"m_iNowIndex = %d\n", before);
    ShowCurrentTip();
}

void CTipView::ChangeNextTip() {
    TraceScope scope(L"CTipView::ChangeNextTip");
    TraceWrite(scope, L"m_iNowIndex = %d\n", m_rotation.NowIndex());
    m_rotation.ChangeNextTip();
}

std::wstring CTipView::CurrentTipText() const {
    const TipEntry* tip = m_rotation.Current();
    return tip != nullptr ? String(tip->textId) : std::wstring();
}

UINT CTipView::CurrentTipHelpId() const {
    const TipEntry* tip = m_rotation.Current();
    return tip != nullptr ? tip->helpId : 0;
}

void CTipView::ShowCurrentTip() {
    const std::wstring text = CurrentTipText();
    if (text != ItemText(kTipText)) SetItemText(kTipText, text);
}

bool CTipView::Enable(bool flag) {
    const bool previous = CViewBase::Enable(flag);
    // The keyboard lands on the switch only while the window is the user's: taking the focus
    // would activate a window that follows a job without asking for attention.
    HWND button = Item(kTipsButton);
    if (flag && button != nullptr && GetActiveWindow() == m_dialog && IsWindowVisible(button)) {
        ::SetFocus(button);
    }
    return previous;
}

bool CTipView::Show(bool flag) {
    const bool previous = CViewBase::Show(flag);
    // Hiding stops the timer and rewinds, so no tip changes while the band is hidden.
    if (!flag) {
        StopTimer();
        m_rotation.Rewind();
        return previous;
    }
    // Back from hidden: a tip is shown from the first again, so that the text and the tip its
    // help button explains never differ.
    if (m_rotation.NowIndex() < 0) {
        ChangeNextTip();
        ShowCurrentTip();
        m_rotation.RestartCountdown();
    }
    StartTimer();
    return previous;
}

void CTipView::GetSize(int* width, int* height) const {
    if (width != nullptr) *width = m_rect.right - m_rect.left;
    // With tips off the height stops at the tip text's top: a 60-pixel band whose text starts 24
    // pixels down reports 24.
    if (height != nullptr) *height = m_tipsOn ? m_rect.bottom - m_rect.top : m_tipsOffHeight;
}

void CTipView::Move(int x, int y) { MoveBand(x, y); }

int CTipView::SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) {
    if (!progress.HasRecord() || !status.HasRecord()) return 1;
    const StatusRecord& record = status.Record();
    const JobProgressRecord& job = progress.record;
    const int before = m_rotation.NowIndex();
    if (m_rotation.OnStatus(record.InkStateBits, record.WarningBits, job.dwJobId,
                            job.remainingTimeValid != 0, job.remainingSeconds)) {
        TraceScope scope(L"CTipView::ChangeNextTip");
        TraceWrite(scope, L"m_iNowIndex = %d\n", before);
        ShowCurrentTip();
    }
    return 1;
}

void CTipView::SetTipsOn(bool on) {
    if (on == m_tipsOn) return;
    m_tipsOn = on;
    ApplyControls();
}

bool CTipView::ToggleTips() {
    TraceScope scope(L"CTipView::ToggleTips");
    SetTipsOn(!m_tipsOn);
    // The choice is stored only when there is a printer key; a failed write is traced, and the
    // toggle still takes effect.
    if (!m_printerKey.empty()) {
        RegistryKey key(HKEY_CURRENT_USER, m_printerKey, false, KEY_ALL_ACCESS);
        if (!key.IsOpen() || !key.SetDword(L"DisplayTips", m_tipsOn ? 1 : 0)) {
            TraceWrite(scope, L"Error : DisplayTips not stored\n");
        }
    }
    return m_tipsOn;
}

int CTipView::WantedState(int controlId) const {
    // The on/off button stays offered either way; the other controls are offered only while tips
    // are on.
    if (controlId == kTipsButton || m_tipsOn) return kControlEnabled | kControlShown;
    return 0;
}

}  // namespace zel
