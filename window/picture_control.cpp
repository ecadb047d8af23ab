/*
 * Subclasses a static control so that it draws a cached bitmap, an optional blinking icon and an
 * optional overlay icon into an off-screen canvas, then copies the result to the screen in one
 * step. Attach installs WindowProc through the shared subclass helpers. Each message finds this
 * object through the window property and reaches OnMessage, which routes painting, timer ticks and
 * destruction. The setters change the frame list, the blink icon or the overlay, call UpdateTimer
 * to start or stop timer 20, and call Repaint to invalidate. Pictures and icons are loaded on
 * first use and cached per id; only Detach frees them, and Detach also runs on WM_NCDESTROY and in
 * the destructor.
 */
#include "window/picture_control.h"

#include "window/control_subclass.h"

namespace zel {
namespace {

// Where a control of this kind keeps its object and its own procedure.
constexpr SubclassProperties kProperties{L"zel.PictureControl", L"zel.PictureControl.Previous"};

// The colour depth is bits per pixel times planes, and 5 to 8 bits counts as a palette display.
// For example, 8 bits on 1 plane gives 8 and counts; 16 bits on 1 plane gives 16 and does not.
bool IsPaletteDisplay(HDC dc) {
    const int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    return bits >= 5 && bits <= 8;
}

// A palette made from a 256-colour picture's own colour table, so that it keeps its colours on a
// display that has only a palette.
HPALETTE PaletteOf(HBITMAP bitmap, const DIBSECTION& dib) {
    // Only 8-bit pictures get a palette; any other depth returns null and is drawn without one.
    if (dib.dsBmih.biBitCount != 8) return nullptr;
    // The colour table can only be read through a DC holding the bitmap. The bitmap is selected
    // out again before DeleteDC so that Paint can later select it into its source DC.
    HDC memory = CreateCompatibleDC(nullptr);
    if (memory == nullptr) return nullptr;
    HGDIOBJ old = SelectObject(memory, bitmap);
    RGBQUAD colours[256];
    const UINT count = GetDIBColorTable(memory, 0, 256, colours);
    SelectObject(memory, old);
    DeleteDC(memory);
    // When no colour-table entries are read, no palette is made.
    if (count == 0) return nullptr;
    // This local struct has LOGPALETTE's layout but room for 256 entries, because LOGPALETTE
    // itself declares only one entry.
    struct {
        WORD version;
        WORD entries;
        PALETTEENTRY entry[256];
    } palette{};
    palette.version = 0x300;
    palette.entries = static_cast<WORD>(count);
    // RGBQUAD stores blue, green, red, while PALETTEENTRY stores red, green, blue. The fields are
    // therefore copied by name, and each entry's flags are 0.
    for (UINT i = 0; i < count; ++i)
        palette.entry[i] =
            PALETTEENTRY{colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 0};
    // The palette belongs to the cached Picture, and FreeLoaded deletes it.
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));
}

// The brush the parent paints this static control's background with.
HBRUSH BackgroundBrush(HWND control, HDC dc) {
    // The parent is asked with WM_CTLCOLORSTATIC, as a plain static control would ask, so the
    // background matches the dialog. The canvas DC is passed so that any colours the parent sets
    // land on the canvas.
    HWND parent = GetParent(control);
    HBRUSH brush = nullptr;
    if (parent != nullptr)
        brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC,
                                                      reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(control)));
    // When there is no parent, or the parent answers null, the system button-face brush is used.
    return brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace

CPictureControl::~CPictureControl() { Detach(); }

bool CPictureControl::Attach(HWND control, const WindowModules& modules, bool transparent) {
    WNDPROC previous = nullptr;
    // A second Attach is refused while m_window is set. AttachSubclass stores this object and
    // hands back the procedure it replaced.
    if (m_window != nullptr ||
        !AttachSubclass(control, kProperties, this, &CPictureControl::WindowProc, &previous)) {
        return false;
    }
    m_window = control;
    m_previous = previous;
    m_modules = modules;
    m_transparent = transparent;
    // These calls come after m_window is set, because each of them returns early while it is null.
    // Frames, blink icon and overlay set before Attach take effect here.
    UpdateTimer();
    FitToPicture();
    Repaint();
    return true;
}

void CPictureControl::Detach() {
    if (m_window != nullptr) {
        // The timer is killed while the window handle is still known, before the subclass is
        // removed.
        if (m_timerRunning) KillTimer(m_window, kTimerId);
        DetachSubclass(m_window, kProperties, &CPictureControl::WindowProc, m_previous);
    }
    // The fields are reset even when nothing was attached, so Detach can be called twice.
    m_timerRunning = false;
    m_window = nullptr;
    m_previous = nullptr;
    // Only the GDI objects are freed; frames, blink icon and overlay stay set.
    FreeLoaded();
}

void CPictureControl::SetFrames(const std::vector<UINT>& bitmapIds) {
    // An identical list returns early without touching m_frame, so a running animation keeps its
    // phase.
    if (bitmapIds == m_frames) return;
    m_frames = bitmapIds;
    // Resetting to 0 keeps m_frame inside the new list. For example, if frame 3 of 4 was showing
    // and the new list has 2 frames, CurrentBitmap would otherwise index past the end.
    m_frame = 0;
    UpdateTimer();
    FitToPicture();
    Repaint();
}

// SetBitmap(0) gives the list {0}. Its size is 1, so no timer runs, and CurrentBitmap answers 0,
// so nothing is drawn.
void CPictureControl::SetBitmap(UINT bitmapId) { SetFrames({bitmapId}); }

// An empty list reads as 0, the same as "no picture".
UINT CPictureControl::CurrentBitmap() const { return m_frames.empty() ? 0 : m_frames[m_frame]; }

void CPictureControl::SetBlinkIcon(UINT iconId) {
    if (iconId == m_blinkIcon) return;
    m_blinkIcon = iconId;
    // A new blink icon always starts in its shown phase.
    m_blinkOn = true;
    UpdateTimer();
    Repaint();
}

void CPictureControl::SetOverlay(const Overlay* overlay) {
    if (overlay == nullptr) {
        if (!m_hasOverlay) return;
        m_hasOverlay = false;
        m_overlayOn = false;
    } else {
        // The overlay is compared field by field. An identical overlay returns before m_overlayOn
        // is reset, so its blink phase continues undisturbed.
        if (m_hasOverlay && overlay->iconId == m_overlay.iconId && overlay->x == m_overlay.x &&
            overlay->y == m_overlay.y && overlay->width == m_overlay.width &&
            overlay->height == m_overlay.height && overlay->blink == m_overlay.blink)
            return;
        m_hasOverlay = true;
        m_overlay = *overlay;
        // An overlay with id 0 is stored but never drawn, because IsOverlayShown and OverlayBlinks
        // both require a nonzero id.
        m_overlayOn = overlay->iconId != 0;
    }
    UpdateTimer();
    Repaint();
}

bool CPictureControl::IsOverlayShown() const {
    return m_hasOverlay && m_overlay.iconId != 0 && m_overlayOn;
}

bool CPictureControl::OverlayBlinks() const {
    return m_hasOverlay && m_overlay.iconId != 0 && m_overlay.blink != 0;
}

// The timer runs only while something moves.
void CPictureControl::UpdateTimer() {
    if (m_window == nullptr) return;
    // The timer is needed for more than one frame, a blink icon, or a blinking overlay.
    const bool needed = m_frames.size() > 1 || m_blinkIcon != 0 || OverlayBlinks();
    if (needed && !m_timerRunning) {
        // If SetTimer fails, m_timerRunning stays false, and the next UpdateTimer tries again.
        m_timerRunning = SetTimer(m_window, kTimerId, kIntervalMs, nullptr) != 0;
    } else if (!needed && m_timerRunning) {
        KillTimer(m_window, kTimerId);
        m_timerRunning = false;
    }
}

void CPictureControl::OnTick() {
    bool changed = false;
    if (m_frames.size() > 1) {
        // The frame index wraps: with 3 frames it goes 0, 1, 2, 0.
        m_frame = (m_frame + 1) % m_frames.size();
        changed = true;
    }
    if (m_blinkIcon != 0) {
        m_blinkOn = !m_blinkOn;
        changed = true;
    }
    if (OverlayBlinks()) {
        m_overlayOn = !m_overlayOn;
        changed = true;
    }
    if (changed) {
        // Frames may differ in size, so the control is refitted on every tick before it is
        // repainted.
        FitToPicture();
        Repaint();
    }
}

void CPictureControl::Repaint() {
    // TRUE asks for erasing, but WM_ERASEBKGND returns 1 without drawing, and Paint fills the
    // background itself.
    if (m_window != nullptr) InvalidateRect(m_window, nullptr, TRUE);
}

const CPictureControl::Picture* CPictureControl::CurrentPicture() {
    const UINT id = CurrentBitmap();
    if (id == 0) return nullptr;
    auto found = m_pictures.find(id);
    if (found == m_pictures.end()) {
        Picture picture;
        // The bitmaps module is searched first, then the resources module; a null module is
        // skipped.
        for (HINSTANCE module : {m_modules.bitmaps, m_modules.resources}) {
            if (module == nullptr) continue;
            picture.bitmap = static_cast<HBITMAP>(
                LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
            if (picture.bitmap != nullptr) break;
        }
        DIBSECTION dib{};
        // Size and palette are set only when GetObjectW succeeds; otherwise width and height stay
        // 0.
        if (picture.bitmap != nullptr && GetObjectW(picture.bitmap, sizeof(dib), &dib) != 0) {
            picture.width = dib.dsBm.bmWidth;
            picture.height = dib.dsBm.bmHeight;
            picture.palette = PaletteOf(picture.bitmap, dib);
        }
        found = m_pictures.emplace(id, picture).first;  // a missing picture is not asked again
    }
    // A cached entry with a null bitmap makes this return null, so callers skip drawing.
    return found->second.bitmap != nullptr ? &found->second : nullptr;
}

HICON CPictureControl::IconOf(UINT id, int width, int height) {
    // The size is part of the key, so one id loaded at its own size (0 by 0) and at an overlay
    // size gives two separate handles.
    const auto key = std::make_tuple(id, width, height);
    auto found = m_icons.find(key);
    if (found == m_icons.end()) {
        HICON icon = nullptr;
        for (HINSTANCE module : {m_modules.bitmaps, m_modules.resources}) {
            if (module == nullptr) continue;
            icon = static_cast<HICON>(
                LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, 0));
            if (icon != nullptr) break;
        }
        // A failed load is cached as null, so it is not tried again before Detach.
        found = m_icons.emplace(key, icon).first;
    }
    return found->second;
}

// The control takes the picture's size; its frame, if any, stays around it.
void CPictureControl::FitToPicture() {
    if (m_window == nullptr) return;
    const Picture* picture = CurrentPicture();
    if (picture == nullptr) return;
    RECT window;
    RECT client;
    if (!GetWindowRect(m_window, &window) || !GetClientRect(m_window, &client)) return;
    // When the client area already matches the picture, nothing is resized. This check matters
    // because Paint and every tick call this method.
    if (client.right == picture->width && client.bottom == picture->height) return;
    // The frame is the window size minus the client size. For example, a 52×52 window with a 48×48
    // client has a 4×4 frame; a 32×32 picture then gives a new size of 36×36.
    const int frameWidth = (window.right - window.left) - client.right;
    const int frameHeight = (window.bottom - window.top) - client.bottom;
    SetWindowPos(m_window, nullptr, 0, 0, picture->width + frameWidth,
                 picture->height + frameHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// Drawn into memory first and copied in one go, so that a tick never shows the background
// between two frames.
void CPictureControl::Paint(HDC dc) {
    // The control is refitted before the client size is read, so the canvas matches the picture.
    FitToPicture();
    RECT client;
    if (!GetClientRect(m_window, &client) || client.right <= 0 || client.bottom <= 0) return;
    HDC canvas = CreateCompatibleDC(dc);
    // The bitmap is made compatible with dc, not with canvas, because a fresh memory DC holds a
    // monochrome bitmap.
    HBITMAP canvasBitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    // On a partial failure, whichever of the two objects was created is freed before returning.
    if (canvas == nullptr || canvasBitmap == nullptr) {
        if (canvasBitmap != nullptr) DeleteObject(canvasBitmap);
        if (canvas != nullptr) DeleteDC(canvas);
        return;
    }
    HGDIOBJ oldCanvasBitmap = SelectObject(canvas, canvasBitmap);
    // The background is filled first, because the picture may be transparent or may not cover the
    // whole client area.
    FillRect(canvas, &client, BackgroundBrush(m_window, canvas));

    const Picture* picture = CurrentPicture();
    HPALETTE oldPalette = nullptr;
    HPALETTE oldCanvasPalette = nullptr;
    if (picture != nullptr) {
        // The palette goes into both the screen DC and the canvas so that both blits map colours
        // the same way.
        if (picture->palette != nullptr && IsPaletteDisplay(dc)) {
            oldPalette = SelectPalette(dc, picture->palette, FALSE);
            RealizePalette(dc);
            oldCanvasPalette = SelectPalette(canvas, picture->palette, FALSE);
            RealizePalette(canvas);
        }
        HDC source = CreateCompatibleDC(dc);
        if (source != nullptr) {
            HGDIOBJ oldSource = SelectObject(source, picture->bitmap);
            // Pixels of kTransparentKey are skipped, so the filled background shows through them.
            if (m_transparent) {
                TransparentBlt(canvas, 0, 0, picture->width, picture->height, source, 0, 0,
                               picture->width, picture->height, kTransparentKey);
            } else {
                BitBlt(canvas, 0, 0, picture->width, picture->height, source, 0, 0, SRCCOPY);
            }
            SelectObject(source, oldSource);
            DeleteDC(source);
        }
    }
    // The blink icon is drawn only in its shown phase, at its own size, at the top left.
    if (m_blinkIcon != 0 && m_blinkOn) {
        HICON icon = IconOf(m_blinkIcon, 0, 0);
        if (icon != nullptr) DrawIconEx(canvas, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    }
    // The overlay is drawn after the blink icon, so it lies on top of it.
    if (IsOverlayShown()) {
        HICON icon = IconOf(m_overlay.iconId, m_overlay.width, m_overlay.height);
        if (icon != nullptr)
            DrawIconEx(canvas, m_overlay.x, m_overlay.y, icon, m_overlay.width, m_overlay.height, 0,
                       nullptr, DI_NORMAL);
    }

    BitBlt(dc, 0, 0, client.right, client.bottom, canvas, 0, 0, SRCCOPY);
    // Palettes are restored before the canvas bitmap is selected out and deleted.
    if (oldCanvasPalette != nullptr) SelectPalette(canvas, oldCanvasPalette, FALSE);
    if (oldPalette != nullptr) SelectPalette(dc, oldPalette, FALSE);
    SelectObject(canvas, oldCanvasBitmap);
    DeleteObject(canvasBitmap);
    DeleteDC(canvas);
}

// All cached bitmaps, palettes and icons are released; null entries are skipped.
void CPictureControl::FreeLoaded() {
    for (auto& entry : m_pictures) {
        if (entry.second.bitmap != nullptr) DeleteObject(entry.second.bitmap);
        if (entry.second.palette != nullptr) DeleteObject(entry.second.palette);
    }
    m_pictures.clear();
    for (auto& entry : m_icons) {
        if (entry.second != nullptr) DestroyIcon(entry.second);
    }
    m_icons.clear();
}

LRESULT CALLBACK CPictureControl::WindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    // The object is found through the window property. A window without one (for example, after
    // Detach) is passed on by ForwardWithoutObject.
    auto* self = static_cast<CPictureControl*>(SubclassObject(window, kProperties));
    if (self != nullptr) return self->OnMessage(message, wParam, lParam);
    return ForwardWithoutObject(window, kProperties, message, wParam, lParam);
}

LRESULT CPictureControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The handle and previous procedure are copied to locals because WM_NCDESTROY calls Detach,
    // which nulls both fields, yet the message must still reach the previous procedure.
    HWND window = m_window;
    WNDPROC previous = m_previous;
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (dc != nullptr) {
                Paint(dc);
                EndPaint(window, &paint);
            }
            return 0;
        }
        // WM_PRINTCLIENT paints into the DC in wParam without BeginPaint.
        case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
        case WM_ERASEBKGND: return 1;  // the paint fills the background itself
        case WM_TIMER:
            // Any other timer is left to the previous procedure.
            if (wParam != kTimerId) break;
            OnTick();
            return 0;
        case WM_NCDESTROY:
            Detach();
            // After Detach, the property holding the previous procedure is removed; the local copy
            // still forwards this message.
            RemovePropW(window, kProperties.previous);
            break;
        default: break;
    }
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

}  // namespace zel
