/*
 * Renders one ink meter from its stored state. PaintInkMeter builds a memory DC and a bitmap of
 * the client size, selects the meter's palette on palette devices, and calls DrawMeter, which
 * fills the background, lays out the bar with LayOutInkMeter and draws the box faces, the front
 * face, the ticks, the mark and the percentage text in that order, so each later part covers the
 * earlier ones. The Selected and LoadedBitmap helpers tie every created GDI object to a scope, so
 * each one is deselected and deleted on every return path.
 */
#include "window/ink_meter_paint.h"

#include <cwchar>

namespace zel {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kEmptyHatch = RGB(192, 192, 192);  // checkerboard above the level line
constexpr int kTickLength = 4;

COLORREF ColourRef(const MeterRgb& colour) { return RGB(colour.red, colour.green, colour.blue); }

// A GDI object selected into a DC for the life of the object, then put back and deleted (when
// owned).
class Selected {
  public:
    // The old object is recorded only when something was selected; a null object (a failed Create
    // call) leaves the DC untouched and makes the destructor do nothing.
    Selected(HDC dc, HGDIOBJ object, bool owned = true)
        : m_dc(dc),
          m_object(object),
          m_owned(owned),
          m_old(object != nullptr ? SelectObject(dc, object) : nullptr) {}
    ~Selected() {
        // The old object goes back before the delete, because a GDI object still selected into a
        // DC cannot be deleted.
        if (m_old != nullptr) SelectObject(m_dc, m_old);
        if (m_owned && m_object != nullptr) DeleteObject(m_object);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

  private:
    HDC m_dc;
    HGDIOBJ m_object;
    bool m_owned;
    HGDIOBJ m_old;
};

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    if (right <= left || bottom <= top) return;
    const RECT area{left, top, right, bottom};
    SetBkColor(dc, colour);
    // ETO_OPAQUE with no text only paints the rectangle in the background colour. As a side effect
    // the DC keeps that background colour, which later drawing may rely on or overwrite.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
}

// An 8 x 8 checkerboard in the two colours (every other pixel).
void FillChecker(HDC dc, int left, int top, int right, int bottom, COLORREF even, COLORREF odd) {
    if (right <= left || bottom <= top) return;
    static const WORD kRows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kRows);
    if (pattern == nullptr) return;
    HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern);
    if (brush == nullptr) return;
    // A monochrome pattern draws its 0 bits in the text colour and its 1 bits in the background
    // colour.
    SetTextColor(dc, even);
    SetBkColor(dc, odd);
    // Anchoring the brush origin at 0, 0 makes neighbouring checker fills line up across the level
    // line.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    Selected selected(dc, brush);
    PatBlt(dc, left, top, right - left, bottom - top, PATCOPY);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void Polygon4(HDC dc, const POINT (&points)[4], COLORREF fill, COLORREF edge) {
    Selected brush(dc, CreateSolidBrush(fill));
    // The pen is declared after the brush, so it is put back and deleted first; both live only for
    // the single Polygon call.
    Selected pen(dc, CreatePen(PS_SOLID, 1, edge));
    Polygon(dc, points, 4);
}

// The top face (depth u, button face) and the right side face (width u, shadow) of the box.
void DrawBoxFaces(HDC dc, const InkMeterLayout& layout) {
    const int u = layout.unit;
    const int left = layout.frontLeft;
    const int right = layout.frontRight;
    const int top = layout.barTop;
    const int bottom = layout.barBottom;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const POINT side[4] = {
        {right, top}, {right + u, top - u}, {right + u, bottom - u}, {right, bottom}};
    // The side face runs from the front face's right edge up and to the right by unit pixels, and
    // the lid joins the front's top edge to the side's top corner.
    Polygon4(dc, side, shadow, dark);
    const POINT lid[4] = {{left, top}, {left + u, top - u}, {right + u, top - u}, {right, top}};
    Polygon4(dc, lid, face, shadow);
    // The lid's shadow: the opening of the tank seen from above.
    if (u >= 3) {
        const POINT opening[4] = {{left + 2, top - 1},
                                  {left + u - 1, top - u + 1},
                                  {right + u - 3, top - u + 1},
                                  {right - 2, top - 1}};
        Polygon4(dc, opening, shadow, shadow);
    }
    // Light falls from the top left: highlight on the lid's front edge, shadow on the side.
    Selected highlight(dc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    Line(dc, left + 1, top - 1, left + u, top - u);
}

void DrawFrontFace(HDC dc, const InkMeterLayout& layout, const InkMeterState& state) {
    const int left = layout.frontLeft;
    const int right = layout.frontRight;
    const int top = layout.barTop;
    const int bottom = layout.barBottom;
    const int line = layout.levelY;
    const bool hatched = state.displayType == kInkMeterDisplayError;
    if (!state.enabled) {
        // A disabled meter hides the level entirely: the whole front face turns button face,
        // whatever the stored levels say.
        Fill(dc, left, top, right, bottom, GetSysColor(COLOR_BTNFACE));
    } else {
        if (hatched)
            FillChecker(dc, left, top, right, line, kEmptyHatch, kWhite);
        else
            Fill(dc, left, top, right, line, kWhite);
        const COLORREF ink = ColourRef(InkMeterColour(state.colourNumber));
        if (!hatched)
            Fill(dc, left, line, right, bottom, ink);
        else if (InkMeterHatchInverts(state.colourNumber))
            FillChecker(dc, left, line, right, bottom, ink, ink ^ 0x00FFFFFF);
        else
            FillChecker(dc, left, line, right, bottom, ink, kWhite);
    }
    // The face's edges: shadow on the left and at the bottom, the level line in the ink's dark.
    Selected pen(dc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    Line(dc, left, top, left, bottom);
    Line(dc, left, bottom - 1, right, bottom - 1);
    Line(dc, left, top, right, top);
}

void DrawTicks(HDC dc, const InkMeterLayout& layout, bool enabled) {
    const int right = layout.frontLeft - 1;
    const int left = right - kTickLength;
    auto draw = [&](int dx, int dy, COLORREF colour) {
        Selected pen(dc, CreatePen(PS_SOLID, 1, colour));
        for (int y : layout.tickY) {
            // Row barBottom lies outside the bar, so the 0 % tick is drawn on the last row inside
            // it.
            if (y >= layout.barBottom) y = layout.barBottom - 1;
            Line(dc, left + dx, y + dy, right + dx, y + dy);
        }
    };
    if (enabled) {
        draw(0, 0, GetSysColor(COLOR_BTNTEXT));
    } else {
        draw(0, 0, GetSysColor(COLOR_BTNSHADOW));
        draw(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
}

class LoadedBitmap {
  public:
    LoadedBitmap(HMODULE module, int id)
        : m_bitmap(module != nullptr && id > 0
                       ? LoadBitmapW(module, MAKEINTRESOURCEW(static_cast<WORD>(id)))
                       : nullptr) {}
    ~LoadedBitmap() {
        if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    }
    LoadedBitmap(const LoadedBitmap&) = delete;
    LoadedBitmap& operator=(const LoadedBitmap&) = delete;
    HBITMAP Get() const { return m_bitmap; }
    SIZE Size() const {
        BITMAP info{};
        // The -1 width stands for a missing set in the widths array that DrawMark fills.
        if (m_bitmap == nullptr || GetObjectW(m_bitmap, sizeof(info), &info) == 0)
            return SIZE{-1, -1};
        return SIZE{info.bmWidth, info.bmHeight};
    }

  private:
    HBITMAP m_bitmap;
};

void Blit(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, DWORD rop) {
    HDC source = CreateCompatibleDC(dc);
    if (source == nullptr) return;
    {
        Selected selected(source, bitmap, false);
        BitBlt(dc, x, y, width, height, source, 0, 0, rop);
    }
    DeleteDC(source);
}

void DrawMark(HDC dc, int width, const InkMeterLayout& layout, const InkMeterState& state) {
    const int picture =
        InkMeterMarkPicture(state.displayType, state.errorMark, state.errorMarkKind);
    if (picture == 0 || state.pictureModule == nullptr) return;
    int widths[kInkMeterSmallerSetTries + 1];
    // Each candidate set is loaded only to measure its width and is freed at once; the chosen set
    // is loaded again below, together with its mask.
    for (int set = 0; set <= kInkMeterSmallerSetTries; ++set) {
        LoadedBitmap candidate(state.pictureModule, picture + set * kInkMeterSmallerSetOffset);
        widths[set] = candidate.Size().cx;
    }
    const int set = ChooseInkMeterMarkSet(width, widths);
    if (set < 0) return;
    const int id = picture + set * kInkMeterSmallerSetOffset;
    LoadedBitmap image(state.pictureModule, id);
    LoadedBitmap mask(state.pictureModule, id + kInkMeterMaskOffset);
    const SIZE size = image.Size();
    // Without a usable picture nothing is drawn, but a missing mask only skips the first step, and
    // the picture is then AND-ed straight onto the meter.
    if (image.Get() == nullptr || size.cx <= 0 || size.cy <= 0) return;
    const MeterPoint at =
        PlaceInkMeterMark(layout, state.displayType, state.bottomAligned == 1, size.cx, size.cy);
    // A monochrome mask maps its 0 bits to the text colour and its 1 bits to the background.
    SetTextColor(dc, kBlack);
    SetBkColor(dc, kWhite);
    if (mask.Get() != nullptr) Blit(dc, at.x, at.y, size.cx, size.cy, mask.Get(), kInkMeterMaskRop);
    Blit(dc, at.x, at.y, size.cx, size.cy, image.Get(), kInkMeterPictureRop);
}

void DrawPercentage(HDC dc, int width, int level) {
    wchar_t text[16];
    swprintf(text, sizeof(text) / sizeof(text[0]), L"%d%%", level);
    // A negative height asks for a character height of 12 pixels, which fits the 15-pixel strip at
    // the top.
    Selected font(dc, CreateFontW(-(kInkMeterTextStrip - 3), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                                  FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial"));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT strip{0, 0, width, kInkMeterTextStrip};
    // The strip spans the whole client width, so the text is centred over the control and not over
    // the bar.
    DrawTextW(dc, text, -1, &strip, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, OPAQUE);
}

void DrawMeter(HDC dc, int width, int height, const InkMeterState& state) {
    // The whole client area starts in the background colour, which later serves as the transparent
    // key when the background is not painted.
    Fill(dc, 0, 0, width, height, state.background);
    const int level = InkMeterOwnLevel(state);
    const InkMeterLayout layout =
        LayOutInkMeter(width, height, state.heightShare, state.bottomAligned == 1, level);
    if (layout.barHeight > 0 && layout.frontRight > layout.frontLeft) {
        DrawBoxFaces(dc, layout);
        DrawFrontFace(dc, layout, state);
        DrawTicks(dc, layout, state.enabled);
        // Marks are drawn only on an enabled meter, and only after the front face, so they lie on
        // top of the ink.
        if (state.enabled) DrawMark(dc, width, layout, state);
    }
    // The percentage text is drawn even when the bar is too small to draw.
    if (state.displayType == kInkMeterDisplayWarning && state.percentageText != 0)
        DrawPercentage(dc, width, level);
}

}  // namespace

void PaintInkMeter(HWND window, HDC target, const InkMeterState& state) {
    RECT client;
    if (!GetClientRect(window, &client)) return;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return;

    // The palette is used only when the meter has one and the target device works with a palette;
    // otherwise both DCs keep their own.
    const bool palette =
        state.palette != nullptr && (GetDeviceCaps(target, RASTERCAPS) & RC_PALETTE) != 0;
    HPALETTE oldTargetPalette = nullptr;
    if (palette) {
        oldTargetPalette = SelectPalette(target, state.palette, FALSE);
        RealizePalette(target);
    }
    HDC memory = CreateCompatibleDC(target);
    HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(target, width, height) : nullptr;
    if (bitmap != nullptr) {
        HPALETTE oldMemoryPalette = nullptr;
        if (palette) {
            oldMemoryPalette = SelectPalette(memory, state.palette, FALSE);
            RealizePalette(memory);
        }
        {
            Selected selected(memory, bitmap);
            DrawMeter(memory, width, height, state);
            // TransparentBlt skips every pixel equal to the background colour, including any drawn
            // pixel that happens to match it.
            if (state.backgroundFlag != 0)
                BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
            else
                TransparentBlt(target, 0, 0, width, height, memory, 0, 0, width, height,
                               state.background);
        }
        if (oldMemoryPalette != nullptr) SelectPalette(memory, oldMemoryPalette, FALSE);
    }
    // By this point the inner scope has already deselected and deleted the bitmap, so the DC is
    // deleted empty; the target's palette goes back last.
    if (memory != nullptr) DeleteDC(memory);
    if (oldTargetPalette != nullptr) SelectPalette(target, oldTargetPalette, FALSE);
}

}  // namespace zel
