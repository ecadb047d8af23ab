/*
 * Implements the ink meter control's window procedure. Each meter window owns an InkMeterState
 * that is created on WM_CREATE, kept in GWLP_USERDATA and freed on WM_DESTROY. Commands arrive as
 * WM_USER with a view's InkMeterBlock, and RunCommand copies only the fields that command names
 * into the state before the meter is repainted. Painting is left to PaintInkMeter. Another window
 * can get a copy of the state through InkMeterStateOf, which checks the class name before sending
 * the tagged query.
 */
#include "window/ink_meter_control.h"

#include <new>

#include "window/ink_meter_block.h"
#include "window/ink_meter_paint.h"
#include "window/meter_window_classes.h"

namespace zel {
namespace {

// Asks a meter for a copy of its state (lParam: InkMeterState*); the wParam guards against a
// stray WM_USER + 1 of another sender.
constexpr UINT kQueryStateMessage = WM_USER + 1;
// A query must carry exactly this wParam. Any other value gets 0, and the state is not copied.
constexpr WPARAM kQueryStateTag = 0x5A454C4D;

InkMeterState* StateOf(HWND window) {
    return reinterpret_cast<InkMeterState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Builds a 64-entry grey palette from InkMeterGreyLevel, laid out as a LOGPALETTE with its entry
// array sized in place. 0x300 is the version CreatePalette expects.
HPALETTE CreateGreyPalette() {
    constexpr int kEntries = 64;
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[kEntries];
    } palette{};
    palette.version = 0x300;
    palette.count = kEntries;
    for (int i = 0; i < kEntries; ++i) {
        const BYTE grey = static_cast<BYTE>(InkMeterGreyLevel(i));
        palette.entries[i] = PALETTEENTRY{grey, grey, grey, 0};
    }
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));
}

void ClampLevels(InkMeterState& state) {
    for (int& level : state.levels) level = ClampInkMeterLevel(level);
}

int* OwnLevelSlot(InkMeterState& state) {
    // Meter numbers outside 1 to kInkMeterLevelCount have no slot, so level writes for them are
    // dropped and InkMeterOwnLevel reads 0.
    if (state.meterNumber < 1 || state.meterNumber > kInkMeterLevelCount) return nullptr;
    return &state.levels[state.meterNumber - 1];
}

// The block's level for this meter's number (the block holds 63).
void TakeLevel(InkMeterState& state, const InkMeterBlock& block) {
    int* slot = OwnLevelSlot(state);
    if (slot != nullptr) *slot = block.levels[state.meterNumber - 1];
}

void SetOwnLevel(InkMeterState& state, int level) {
    int* slot = OwnLevelSlot(state);
    if (slot != nullptr) *slot = level;
}

// With its own background the meter repaints itself; without, the parent's area under it is
// repainted first so that the parent shows through where the meter leaves its key colour.
void Repaint(HWND window, const InkMeterState& state) {
    HWND parent = GetParent(window);
    if (state.backgroundFlag != 0 || parent == nullptr) {
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    RECT area;
    GetWindowRect(window, &area);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&area), 2);
    RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// WM_USER: the command in wParam, the view's block in lParam. True for a command the meter knows.
bool RunCommand(InkMeterState& state, WPARAM command, const InkMeterBlock* block) {
    switch (command) {
        case kMeterBackground:
            if (block == nullptr) return false;
            // The background command alone takes no level. It sets the flag that makes Repaint
            // invalidate only the meter itself.
            state.background = static_cast<COLORREF>(block->head);
            state.backgroundFlag = 1;
            break;
        case kMeterInitialize:
            if (block == nullptr) return false;
            state.colourNumber = block->head;
            state.pictureModule = block->pictureModule;
            state.meterNumber = block->meterNumber;
            state.heightShare = block->heightShare;
            // Initializing resets this meter's own level to 0 and reuses markValue and markKind as
            // bottom alignment and click command.
            SetOwnLevel(state, 0);
            state.bottomAligned = block->markValue;
            state.clickCommandId = block->markKind;
            break;
        case kMeterLevel:
            if (block == nullptr) return false;
            TakeLevel(state, *block);
            break;
        case kMeterWarning:
            if (block == nullptr) return false;
            TakeLevel(state, *block);
            state.percentageText = block->markValue;
            break;
        case kMeterEmpty: SetOwnLevel(state, 0); break;  // takes nothing from the block
        case kMeterErrorDisplay:
            if (block == nullptr) return false;
            TakeLevel(state, *block);
            state.errorMark = block->markValue;
            state.errorMarkKind = block->markKind;
            break;
        default: return false;
    }
    // The last command received becomes the display type. Levels are clamped after every command
    // except the background one, which leaves them untouched.
    state.displayType = static_cast<int>(command);
    if (command != kMeterBackground) ClampLevels(state);
    return true;
}

void OnPaint(HWND window, const InkMeterState* state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    if (state != nullptr) PaintInkMeter(window, dc, *state);
    EndPaint(window, &paint);
}

}  // namespace

int InkMeterOwnLevel(const InkMeterState& state) {
    if (state.meterNumber < 1 || state.meterNumber > kInkMeterLevelCount) return 0;
    return state.levels[state.meterNumber - 1];
}

LRESULT InkMeterWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    InkMeterState* state = StateOf(window);
    switch (message) {
        case WM_CREATE: {
            auto* created = new (std::nothrow) InkMeterState;
            // Returning -1 makes window creation fail, so no later message sees a meter without
            // state.
            if (created == nullptr) return -1;
            created->enabled = (GetWindowLongW(window, GWL_STYLE) & WS_DISABLED) == 0;
            created->palette = CreateGreyPalette();
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
            return 0;
        }
        case WM_DESTROY:
            if (state != nullptr) {
                // The pointer is cleared before deletion, so any message arriving afterwards finds
                // no state and does nothing.
                SetWindowLongPtrW(window, GWLP_USERDATA, 0);
                if (state->palette != nullptr) DeleteObject(state->palette);
                delete state;
            }
            return 0;
        case WM_USER:
            if (state == nullptr) return 0;
            if (!RunCommand(*state, wParam, reinterpret_cast<const InkMeterBlock*>(lParam)))
                return 0;
            Repaint(window, *state);
            return 1;
        case kQueryStateMessage:
            // The whole struct is copied, palette handle included, and that palette stays owned by
            // the meter.
            if (wParam != kQueryStateTag || state == nullptr || lParam == 0) return 0;
            *reinterpret_cast<InkMeterState*>(lParam) = *state;
            return 1;
        case WM_ENABLE:
            if (state != nullptr) {
                state->enabled = wParam != FALSE;
                // Disabling zeroes every level. Enabling again does not restore them until the
                // next command arrives.
                if (!state->enabled)
                    for (int& level : state->levels) level = 0;
                Repaint(window, *state);
            }
            return 0;
        case WM_LBUTTONDOWN:
            // A click is forwarded to the parent as WM_COMMAND only when initialization gave a
            // click command ID. -1 means none.
            if (state != nullptr && state->clickCommandId != -1) {
                HWND parent = GetParent(window);
                if (parent != nullptr)
                    SendMessageW(parent, WM_COMMAND,
                                 MAKEWPARAM(static_cast<WORD>(state->clickCommandId), 0),
                                 reinterpret_cast<LPARAM>(window));
            }
            return 0;
        case WM_ERASEBKGND: return 1;  // painted whole in WM_PAINT
        case WM_PAINT: OnPaint(window, state); return 0;
        case WM_PRINTCLIENT:
            // WM_PRINTCLIENT paints into the caller's device context without BeginPaint.
            if (state != nullptr) PaintInkMeter(window, reinterpret_cast<HDC>(wParam), *state);
            return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool InkMeterStateOf(HWND window, InkMeterState* state) {
    if (window == nullptr || state == nullptr) return false;
    wchar_t className[32] = {};
    // Only windows of this class are queried, so the tagged message never reaches unrelated
    // windows.
    if (GetClassNameW(window, className, 32) == 0 || lstrcmpW(className, kInkMeterClassName) != 0)
        return false;
    DWORD_PTR answer = 0;
    // The five-second timeout keeps an unresponsive meter from blocking the caller indefinitely.
    // Any answer other than 1 means no copy was made.
    if (!SendMessageTimeoutW(window, kQueryStateMessage, kQueryStateTag,
                             reinterpret_cast<LPARAM>(state), SMTO_NORMAL, 5000, &answer))
        return false;
    return answer == 1;
}

}  // namespace zel
