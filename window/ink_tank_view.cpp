/*
 * Drives the ink tank band of the status dialog: six ink meter controls, their labels, a picture
 * and three controls that appear only in the detail layout. All meter commands carry a pointer to
 * the single m_block, and SendToMeter sends synchronously, so each caller sets the fields a
 * command reads just before sending it and can reuse the block for the next meter. SetViewStatus
 * copies a status record's levels and ink codes into the block and sends levels and marks, while
 * WantedState and the m_*On flags decide, through ApplyControls, which controls show and which are
 * enabled.
 */
#include "window/ink_tank_view.h"

#include <algorithm>

#include "foundation/trace.h"
#include "status/prn_ink_info.h"
#include "status/url_pattern.h"
#include "window/dialog_types.h"
#include "window/remaining_count_text.h"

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

// A status for another model: the cartridge information cannot be asked for.
constexpr int kOtherModelStatus = 16;

// Sent in head with the background command, so all meters share a white background.
constexpr int32_t kMeterBackgroundWhite = 0xFFFFFF;
constexpr int kMaxShownLevel = 100;
// Levels above this say that no level is known; the record's levels are then capped at
// kMaxShownLevel.
constexpr int kLastLevel = 252;  // 253-255 say the level is not known

// The colour table: ink codes in the order of the default list, with their colour numbers.
struct InkColourRow {
    int inkCode;
    int colourNumber;
};
// Looked up by InkColourNumber; for example, ink code 6 gives colour number 5.
constexpr InkColourRow kInkColours[] = {{1, 1}, {3, 2}, {6, 5}, {4, 3}, {7, 6}, {5, 4}};

constexpr std::array<int, kInkMeterCount> kDefaultInkCodes = {1, 3, 6, 4, 7, 5};

// The cartridge a label position names: its ink code and the colour index of its type text.
struct LabelRow {
    int inkCode;
    int colourIndex;
};
// A label is filled only while its meter's ink code equals the inkCode in this row, which matches
// kDefaultInkCodes position by position.
constexpr LabelRow kLabels[kInkMeterCount] = {{1, 0}, {3, 2}, {6, 5}, {4, 3}, {7, 6}, {5, 4}};

// One mark row: a bit of ink 0 (shifted by 4 per ink), the command, and the mark it sets.
struct MarkRow {
    uint32_t bit;
    WPARAM command;
    bool hasData;
    int32_t markKind;
    int32_t markValue;
};
// Walked row by row, each over the inks 0-5: the order decides which mark a meter keeps.
constexpr MarkRow kWarningRows[] = {
    {0x2, kMeterWarning, true, 0, 0},
    {0x1, kMeterWarning, true, 0, 0},
};
// A later row sends to the same meter after an earlier one, so the last matching row decides what
// that meter shows. The empty row sends no block, so its command arrives with lParam 0.
constexpr MarkRow kErrorRows[] = {
    {0x2, kMeterErrorDisplay, true, 1, 1},
    {0x4, kMeterErrorDisplay, true, 1, 1},
    {0x1, kMeterEmpty, false, 0, 0},
    {0x8, kMeterErrorDisplay, true, 1, 0},
};

bool DetailOnly(int controlId) {
    return controlId == kInfoButton || controlId == kRemainingText || controlId == kDetailNote;
}

bool MeterOrLabel(int controlId) {
    return (controlId >= kFirstMeter && controlId < kFirstMeter + kInkMeterCount) ||
           (controlId >= kFirstLabel && controlId < kFirstLabel + kInkMeterCount);
}

}  // namespace

int InkColourNumber(int inkCode) {
    for (const InkColourRow& row : kInkColours) {
        if (row.inkCode == inkCode) return row.colourNumber;
    }
    return 0;
}

CInkTankView::CInkTankView() : m_inkCodes(kDefaultInkCodes) {}

bool CInkTankView::Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) {
    TraceScope scope(L"CInkTankView::Initialize");
    CViewBase::Initialize(dialog, modules, names);
    m_printerName = names.printerName;
    m_block = InkMeterBlock{};
    m_block.pictureModule = modules.resources;
    AdoptControls({kInkPicture, kInfoButton, kRemainingText, kDetailNote});
    for (int i = 0; i < kInkMeterCount; ++i) AdoptControls({kFirstMeter + i, kFirstLabel + i});
    // Both band markers must exist, since the band's size is measured between them; without them
    // the view reports failure.
    if (Item(kBandStart) == nullptr || Item(kBandEnd) == nullptr) return false;

    InitializeMeters(kDefaultInkCodes);
    // With head 0 and every level still 0, each meter starts out showing empty.
    m_block.head = 0;
    for (int i = 0; i < kInkMeterCount; ++i) SendToMeter(i, kMeterLevel, true);
    SetItemText(kRemainingText, L"");
    SetLabels();

    // The detail band is measured first only to keep its height; the normal band is measured last,
    // so m_rect ends up describing the normal layout.
    MeasureBand(kBandStart, kDetailBandEnd);
    m_detailHeight = m_rect.bottom - m_rect.top;
    MeasureBand(kBandStart, kBandEnd);
    HideMarker(kBandEnd);
    HideMarker(kDetailBandEnd);
    return true;
}

void CInkTankView::SendToMeter(int index, WPARAM command, bool withBlock) {
    HWND meter = Item(kFirstMeter + index);
    if (meter == nullptr) return;
    // SendMessageW returns only after the meter has handled the command, so m_block is still
    // intact while the meter copies from it.
    SendMessageW(meter, WM_USER, command, withBlock ? reinterpret_cast<LPARAM>(&m_block) : 0);
}

void CInkTankView::InitializeMeters(const std::array<int, kInkMeterCount>& inkCodes) {
    m_inkCodes = inkCodes;
    for (int i = 0; i < kInkMeterCount; ++i) {
        m_block.meterNumber = i + 1;
        m_block.heightShare = 100;
        m_block.markValue = 0;  // aligned to the top
        m_block.markKind = -1;  // clicks send nothing
        // The head field carries the background for the first command and the colour number for
        // the second, so the two sends must stay in this order.
        m_block.head = kMeterBackgroundWhite;
        SendToMeter(i, kMeterBackground, true);
        m_block.head = InkColourNumber(inkCodes[i]);
        SendToMeter(i, kMeterInitialize, true);
    }
}

void CInkTankView::SetLabels() {
    CPrnInkInfo inkInfo(m_modules.resources);
    for (int i = 0; i < kInkMeterCount; ++i) {
        // Every label is cleared first, so a position whose ink code no longer matches its row is
        // left blank.
        SetItemText(kFirstLabel + i, L"");
        if (m_inkCodes[i] != kLabels[i].inkCode) continue;
        wchar_t text[kTypeTextChars] = {};
        if (inkInfo.GetVifInkInfoVertical(m_printerName, kLabels[i].colourIndex, text)) {
            SetItemText(kFirstLabel + i, text);
        }
    }
}

bool CInkTankView::Enable(bool flag) {
    if (!flag) {
        // A disabled band shows no marks.
        for (int i = 0; i < kInkMeterCount; ++i) {
            // Sending the error display with markValue 0 to every meter clears their marks while
            // the band is disabled.
            m_block.markValue = 0;
            SendToMeter(i, kMeterErrorDisplay, true);
        }
        m_meterControlsOn = false;
    } else if (m_metersValid) {
        m_meterControlsOn = true;
    }
    return CViewBase::Enable(flag);
}

bool CInkTankView::Show(bool flag) {
    if (m_state == ZEL_DLGTYPE_DETAIL) {
        if (flag) m_remainingShown = true;
    } else {
        SetItemText(kRemainingText, L"");
    }
    return CViewBase::Show(flag);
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
    // Repeating the current layout returns at once, so the controls are not applied again.
    if (layout == m_state) return;
    m_state = layout;
    if (m_state != ZEL_DLGTYPE_DETAIL) SetItemText(kRemainingText, L"");
    ApplyControls();
}

// Example: a count of 8 is stored as 6 and -1 as 0.
void CInkTankView::SetInkCount(int count) { m_inkCount = std::clamp(count, 0, kInkMeterCount); }

int CInkTankView::SetViewStatus(const CPrinterStatus& status, const CProgressInfo&) {
    TraceScope scope(L"CInkTankView::SetViewStatus");
    const bool detail = m_state == ZEL_DLGTYPE_DETAIL;
    const bool otherModel = status.StatusNo() == kOtherModelStatus;

    // A record whose ink count differs from the view's is treated like no record at all: levels
    // zeroed, marks cleared and the remaining-count text emptied.
    if (!status.HasRecord() || status.Record().InkCount != m_inkCount) {
        // Nothing known about these cartridges: every meter shows empty.
        m_metersValid = false;
        std::fill(std::begin(m_block.levels), std::end(m_block.levels), 0);
        m_block.head = m_inkCount;
        m_block.markValue = 0;
        for (int i = 0; i < kInkMeterCount; ++i) SendToMeter(i, kMeterErrorDisplay, true);
        SetItemText(kRemainingText, L"");
        m_remainingShown = false;
        if (detail) {
            m_noteOn = false;
            m_infoButtonOn = !otherModel;
        } else {
            m_pictureOn = false;
        }
        ApplyControls();
        return 1;
    }
    const StatusRecord& record = status.Record();

    std::array<int, kInkMeterCount> codes{};
    for (int i = 0; i < kInkMeterCount; ++i) codes[i] = record.InkCode[i];
    // Meters and labels are rebuilt only when the record's ink codes differ from those shown.
    if (codes != m_inkCodes) {
        InitializeMeters(codes);
        SetLabels();
    }

    m_metersValid = true;
    if (detail) {
        m_noteOn = true;
    } else {
        m_pictureOn = true;
    }

    bool updated[kInkMeterCount] = {};
    for (int i = 0; i < m_inkCount; ++i) {
        const int level = record.Ink[i];
        // Example: level 180 is stored as 100 and sent; level 253 stores 100 for the mark rows but
        // is not sent, so that meter keeps its last level.
        if (level <= kLastLevel) {
            m_block.levels[i] = std::min(level, kMaxShownLevel);
            updated[i] = true;
        } else {
            // Not known: the meter keeps what it shows, and a mark row copies a full level.
            m_block.levels[i] = kMaxShownLevel;
        }
    }
    m_block.head = m_inkCount;

    if (detail) {
        m_remainingShown = true;
        m_infoButtonOn = !otherModel;
    }

    // Levels and marks go to the meters only while the band is enabled; otherwise only the
    // controls' flags are applied.
    if (m_enabled) {
        m_meterControlsOn = true;
        ApplyControls();
        for (int i = 0; i < kInkMeterCount; ++i) {
            if (updated[i]) SendToMeter(i, kMeterLevel, true);
        }
        SendMarks(status);
    } else {
        ApplyControls();
    }
    return 1;
}

void CInkTankView::SendMarks(const CPrinterStatus& status) {
    TraceScope scope(L"CInkTankView::SendMarks");
    const auto walk = [this, &scope](const MarkRow* rows, size_t count, uint32_t bits) {
        for (size_t r = 0; r < count; ++r) {
            const MarkRow& row = rows[r];
            for (int i = 0; i < kInkMeterCount; ++i) {
                // Both walks test all six inks whatever m_inkCount is, so a set bit for an ink
                // beyond the count still reaches its meter.
                if ((bits & (row.bit << (4 * i))) == 0) continue;
                if (row.hasData) {
                    m_block.markValue = row.markValue;
                    m_block.markKind = row.markKind;
                    TraceWrite(scope, L"Send to ctrl message : %d\n",
                               static_cast<int>(row.command));
                }
                SendToMeter(i, row.command, row.hasData);
            }
        }
    };
    const StatusRecord& record = status.Record();
    TraceWrite(scope, L"Condition.Warning : %lx\n", static_cast<unsigned long>(record.WarningBits));
    walk(kWarningRows, std::size(kWarningRows), record.WarningBits);
    TraceWrite(scope, L"Condition.Error : %lx\n", static_cast<unsigned long>(record.InkStateBits));
    walk(kErrorRows, std::size(kErrorRows), record.InkStateBits);
}

void CInkTankView::ShowRemainingCount(int first, int second) {
    TraceScope scope(L"CInkTankView::ShowRemainingCount");
    int levels[kInkMeterCount];
    // The levels come from m_block, so they are the ones stored by the last SetViewStatus, capped
    // at 100.
    for (int i = 0; i < kInkMeterCount; ++i) levels[i] = m_block.levels[i];
    const auto choice = ChooseRemainingCountText(levels, kInkMeterCount, m_inkCount, first, second);
    // When no text applies, the field is cleared instead of keeping an older count.
    if (!choice) {
        SetItemText(kRemainingText, L"");
        return;
    }
    // The string comes from the driver's library: it is filled, never used as a format. Its first
    // number is the count, a second one the ink; anything else stays as written.
    const std::wstring text = FillUrlPattern(String(static_cast<UINT>(choice->stringId)),
                                             {choice->number, choice->inkIndex});
    TraceWrite(scope, L"string %d : %ls\n", choice->stringId, text.c_str());
    SetItemText(kRemainingText, text);
}

int CInkTankView::WantedState(int controlId) const {
    const bool detail = m_state == ZEL_DLGTYPE_DETAIL;
    // Detail-only controls are hidden and disabled in every other layout, before any of their own
    // flags are checked.
    if (DetailOnly(controlId) && !detail) return 0;
    if (controlId == kInkPicture) {
        if (detail) return 0;
        return kControlShown | (m_pictureOn ? kControlEnabled : 0);
    }
    if (controlId == kDetailNote) return kControlShown | (m_noteOn ? kControlEnabled : 0);
    if (controlId == kInfoButton) return kControlShown | (m_infoButtonOn ? kControlEnabled : 0);
    if (controlId == kRemainingText) {
        return m_remainingShown ? (kControlShown | kControlEnabled) : 0;
    }
    if (MeterOrLabel(controlId)) return kControlShown | (m_meterControlsOn ? kControlEnabled : 0);
    // Controls the view does not single out are always shown and enabled.
    return kControlEnabled | kControlShown;
}

}  // namespace zel
