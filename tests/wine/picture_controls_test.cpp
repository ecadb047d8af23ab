// The status window's picture control and level bar on real static controls under a virtual
// display: where pictures come from, the control's size, frames and blinking on timer 20, the
// transparent colour, the bar's filled part as drawn, and detaching. Saves a picture of both.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/window_screenshot.h"
#include "window/level_bar.h"
#include "window/picture_control.h"

namespace zeltest {
namespace {

using zel::BarDirection;
using zel::CLevelBar;
using zel::CPictureControl;

constexpr wchar_t kHostClass[] = L"zelPictureControlsTestHost";
constexpr COLORREF kHostBackground = RGB(0, 160, 0);  // shows through a transparent picture
constexpr UINT kKeyedPicture = 900;                   // half transparent key, half blue
constexpr COLORREF kKeyedOpaque = RGB(0, 0, 200);

// Brush that HostProc paints the host and its static children with. It is created once for the
// suite, and the screenshot test swaps it for white and then puts it back.
HBRUSH g_hostBrush = nullptr;

// Turns a COLORREF, stored as 0x00BBGGRR, into the 0x00RRGGBB order the pixel buffers use, so
// RGB(0, 160, 0) becomes 0x00A000.
uint32_t Rgb(COLORREF colour) {
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// Static children get a transparent text background and the host brush, so any part a control
// leaves unpainted shows kHostBackground. Erasing fills the whole client area with the same brush
// and returns 1, which tells the system the background is done.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORSTATIC:
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(g_hostBrush);
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, g_hostBrush);
            return 1;
        }
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Runs five rounds of draining the queue with a 20 ms pause after each, about 100 ms in all, so
// paints and posted messages caused by a redraw are handled before a capture.
void PumpMessages() {
    MSG msg;
    for (int round = 0; round < 5; ++round) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

// Top-down 0x00RRGGBB pixels.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // Row-major index, y rows of width pixels and then x. Nothing checks bounds, so callers must
    // stay inside width and height.
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Equal only when the size and every pixel match. An empty result from a failed draw equals
    // another empty one but never a real picture.
    bool operator==(const Pixels& other) const {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
};

// Draws into a 32-bit memory bitmap of the given size.
template <typename Draw>
Pixels DrawInMemory(int width, int height, Draw draw) {
    // A default result has zero size and no pixels; callers get it if the bitmap or DC cannot be
    // made.
    Pixels result;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of bits is the top row and At(x, y) needs
    // no flipping.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // CreateDIBSection hands back a pointer to the pixel memory itself, which is read directly
    // after drawing.
    HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    if (target == nullptr || memory == nullptr || bits == nullptr) return result;
    HGDIOBJ old = SelectObject(memory, target);
    draw(memory);
    // GDI may batch drawing calls, so flushing before reading the bits makes sure the drawing has
    // reached memory.
    GdiFlush();
    result.width = width;
    result.height = height;
    const uint32_t* source = static_cast<const uint32_t*>(bits);
    result.pixels.assign(source, source + static_cast<size_t>(width) * height);
    // The top byte of a BI_RGB pixel is not part of the colour. Clearing it makes comparisons
    // depend on red, green and blue only.
    for (uint32_t& pixel : result.pixels) pixel &= 0x00FFFFFF;
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(target);
    return result;
}

// The control's client area as its own painting draws it.
Pixels Rendered(HWND control) {
    RECT client;
    GetClientRect(control, &client);
    return DrawInMemory(client.right, client.bottom, [control](HDC dc) {
        // WM_PRINTCLIENT with PRF_ERASEBKGND asks the control to erase and paint its client area
        // into the given DC. This captures what its paint code produces without needing the window
        // on screen.
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                     PRF_CLIENT | PRF_ERASEBKGND);
    });
}

// A picture as the library holds it.
Pixels PictureIn(HMODULE module, UINT id) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // A missing resource yields an empty Pixels, which compares unequal to any real rendering.
    if (bitmap == nullptr) return {};
    BITMAP info{};
    // The bitmap's own size sets the memory bitmap's size, so the SRCCOPY below copies it one to
    // one.
    GetObjectW(bitmap, sizeof(info), &info);
    Pixels result = DrawInMemory(info.bmWidth, info.bmHeight, [bitmap, &info](HDC dc) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, bitmap);
        BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    });
    DeleteObject(bitmap);
    return result;
}

// The window's pixels as they are on the screen, and where a child's client area starts in them.
struct OnScreen {
    WindowPicture picture;
    // Offset of a child's client area inside the captured window, which also holds the host's
    // frame and caption.
    POINT origin{};
    uint32_t At(int x, int y) const {
        return picture.pixels[static_cast<size_t>(origin.y + y) * picture.width + origin.x + x];
    }
};

// Raises and shows the host, forces an immediate repaint of it and every child, lets posted
// messages run, then grabs the window. The child's client origin is turned into screen coordinates
// and made relative to the window rectangle's corner, where the capture starts.
OnScreen Capture(HWND host, HWND child) {
    SetWindowPos(host, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(host, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
    OnScreen result;
    result.picture = CaptureWindow(host);
    RECT frame;
    GetWindowRect(host, &frame);
    POINT origin{0, 0};
    ClientToScreen(child, &origin);
    result.origin = POINT{origin.x - frame.left, origin.y - frame.top};
    return result;
}

// A copy of the bitmap library with one more picture: its left half in the transparent key, its
// right half blue.
std::wstring MakeLibraryWithKeyedPicture() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"zel_keyed_pictures.dll";
    // The kit's bitmap library is copied to the temp folder, so a resource can be added without
    // touching the original. An empty string signals any failure.
    if (!CopyFileW((zelkit::DefaultSampleSourceFolder() + L"ZJBMP.DLL").c_str(), path.c_str(),
                   FALSE))
        return L"";
    constexpr int kWidth = 40;
    constexpr int kHeight = 30;
    constexpr int kStride = kWidth * 3;  // a multiple of 4
    // An RT_BITMAP resource holds a packed DIB: the 40-byte header directly followed by the rows,
    // with no file header. That makes 40 + 120 * 30 = 3640 bytes.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(kStride) * kHeight);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = kWidth;
    // A positive height makes this DIB bottom-up, but every row is identical, so row order does
    // not matter.
    header.biHeight = kHeight;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    memcpy(dib.data(), &header, sizeof(header));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Columns 0 to 19 take the key colour and columns 20 to 39 the opaque blue; the
            // transparency test probes both sides of x = 20.
            const COLORREF colour =
                x < kWidth / 2 ? CPictureControl::kTransparentKey : kKeyedOpaque;
            BYTE* pixel = dib.data() + sizeof(header) + y * kStride + x * 3;
            // 24-bit DIB pixels are stored blue, green, red.
            pixel[0] = GetBValue(colour);
            pixel[1] = GetGValue(colour);
            pixel[2] = GetRValue(colour);
        }
    }
    // FALSE keeps the library's existing resources and adds to them.
    HANDLE update = BeginUpdateResourceW(path.c_str(), FALSE);
    if (update == nullptr) return L"";
    const bool added = UpdateResourceW(update, RT_BITMAP, MAKEINTRESOURCEW(kKeyedPicture),
                                       MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), dib.data(),
                                       static_cast<DWORD>(dib.size())) != FALSE;
    // Passing true as the discard argument throws the changes away, which happens when adding
    // failed. Either failure returns an empty path.
    if (!EndUpdateResourceW(update, !added) || !added) return L"";
    return path;
}

class PictureControls : public ::testing::Test {
  protected:
    // Runs once for the suite, so the brush and the host class outlive every test and the class
    // exists before any SetUp creates a host.
    static void SetUpTestSuite() {
        g_hostBrush = CreateSolidBrush(kHostBackground);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = kHostClass;
        RegisterClassExW(&windowClass);
    }

    // Each test loads the kit's resource and bitmap libraries as data files, so their pictures can
    // be read without running their code, and hands both to the controls through m_modules.
    void SetUp() override {
        const std::wstring kit = zelkit::DefaultSampleSourceFolder();
        m_resources =
            LoadLibraryExW((kit + L"ZJRES_EN.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        m_bitmaps = LoadLibraryExW((kit + L"ZJBMP.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_resources, nullptr);
        ASSERT_NE(m_bitmaps, nullptr);
        m_modules.resources = m_resources;
        m_modules.bitmaps = m_bitmaps;
        // WS_VISIBLE is not set, so the host only appears when Capture raises it. Rendered works
        // without that because it paints into memory.
        m_host = CreateWindowExW(0, kHostClass, L"Pictures", WS_OVERLAPPED | WS_CAPTION, 40, 40,
                                 460, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_host, nullptr);
    }

    // The host goes first, taking its child controls with it, and the libraries are freed after.
    void TearDown() override {
        if (m_host != nullptr) DestroyWindow(m_host);
        if (m_bitmaps != nullptr) FreeLibrary(m_bitmaps);
        if (m_resources != nullptr) FreeLibrary(m_resources);
    }

    // Creates a visible static child of the host. SS_BITMAP is the default, which the picture
    // tests attach to, while the level bar and the text pass SS_LEFT.
    HWND Static(int x, int y, int width, int height, DWORD style = SS_BITMAP,
                const wchar_t* text = L"") {
        return CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | style, x, y, width,
                               height, m_host, nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    HMODULE m_resources = nullptr;
    HMODULE m_bitmaps = nullptr;
    zel::WindowModules m_modules;
    HWND m_host = nullptr;
};

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

SIZE ClientSize(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
}

// Outer size including the border; subtracting ClientSize gives the border width the first test
// expects to be kept.
SIZE WindowSize(HWND window) {
    RECT frame;
    GetWindowRect(window, &frame);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

// The bitmap library's own pictures win; what it lacks comes from the resource library; the
// control takes the picture's size and keeps its border around it.
TEST_F(PictureControls, TakesPicturesFromTheBitmapLibraryFirstAndTakesTheirSize) {
    // WS_BORDER makes the window and client sizes differ, so the test can see the control keep its
    // border when it resizes to a picture.
    HWND control = Static(10, 10, 20, 20, SS_BITMAP | WS_BORDER);
    const SIZE border{WindowSize(control).cx - ClientSize(control).cx,
                      WindowSize(control).cy - ClientSize(control).cy};
    ASSERT_GT(border.cx, 0);
    CPictureControl picture;
    ASSERT_TRUE(picture.Attach(control, m_modules, false));
    EXPECT_EQ(picture.Window(), control);

    // The control resizes its client area to the picture's 111 by 88, so the window grows by the
    // border measured above.
    picture.SetBitmap(511);
    EXPECT_EQ(picture.CurrentBitmap(), 511u);
    EXPECT_EQ(ClientSize(control).cx, 111);
    EXPECT_EQ(ClientSize(control).cy, 88);
    EXPECT_EQ(WindowSize(control).cx, 111 + border.cx);
    EXPECT_EQ(WindowSize(control).cy, 88 + border.cy);
    const Pixels ownReady = PictureIn(m_bitmaps, 511);
    ASSERT_FALSE(ownReady.pixels.empty());
    // Both libraries hold a 511 and the two differ, so a match below can only come from the bitmap
    // library.
    ASSERT_FALSE(ownReady == PictureIn(m_resources, 511));
    EXPECT_TRUE(Rendered(control) == ownReady) << "the bitmap library's 511 must win";

    picture.SetBitmap(510);
    EXPECT_TRUE(Rendered(control) == PictureIn(m_resources, 510)) << "not in the bitmap library";
    // A single picture set with SetBitmap starts no animation timer.
    EXPECT_FALSE(picture.IsTimerRunning());

    picture.SetBitmap(595);
    EXPECT_EQ(ClientSize(control).cx, 120);
    EXPECT_EQ(ClientSize(control).cy, 42);
    EXPECT_TRUE(Rendered(control) == PictureIn(m_resources, 595));

    CPictureControl withoutBitmapLibrary;
    HWND second = Static(200, 10, 20, 20);
    // With a null bitmap module, every lookup goes to the resource library, so the same 511 now
    // renders that library's version.
    ASSERT_TRUE(
        withoutBitmapLibrary.Attach(second, zel::WindowModules{m_resources, nullptr}, false));
    withoutBitmapLibrary.SetBitmap(511);
    EXPECT_TRUE(Rendered(second) == PictureIn(m_resources, 511));

    // Zero clears the picture, and the control then shows only the host background colour in every
    // pixel.
    picture.SetBitmap(0);
    EXPECT_EQ(picture.CurrentBitmap(), 0u);
    const Pixels nothing = Rendered(control);
    ASSERT_FALSE(nothing.pixels.empty());
    for (const uint32_t pixel : nothing.pixels) ASSERT_EQ(pixel, Rgb(kHostBackground));
}

TEST_F(PictureControls, FramesAdvanceOnTimer20AndWrap) {
    // The control already has the frames' size, so no resize gets in the way of the rendered
    // comparisons.
    HWND control = Static(10, 10, 111, 88);
    CPictureControl picture;
    ASSERT_TRUE(picture.Attach(control, m_modules, false));
    // A list of frames shows its first at once and starts the timer.
    picture.SetFrames({589, 590, 591});
    EXPECT_TRUE(picture.IsTimerRunning());
    EXPECT_EQ(picture.CurrentBitmap(), 589u);
    SendMessageW(control, WM_TIMER, 21, 0);
    EXPECT_EQ(picture.CurrentBitmap(), 589u) << "another timer is not ours";
    // With three frames starting at 589, four ticks give 590, 591, a wrap to 589, then 590.
    const UINT expected[] = {590, 591, 589, 590};
    for (const UINT id : expected) {
        SendMessageW(control, WM_TIMER, CPictureControl::kTimerId, 0);
        EXPECT_EQ(picture.CurrentBitmap(), id);
        EXPECT_TRUE(Rendered(control) == PictureIn(m_resources, id)) << id;
    }
    picture.SetFrames({589, 590, 591});
    EXPECT_EQ(picture.CurrentBitmap(), 590u) << "the running list given again keeps its place";

    picture.SetBitmap(511);
    EXPECT_FALSE(picture.IsTimerRunning()) << "one picture does not move";
    // KillTimer returns FALSE when no such timer exists, which shows SetBitmap killed the window
    // timer itself.
    EXPECT_FALSE(KillTimer(control, CPictureControl::kTimerId));

    // The real timer on the control's own window.
    picture.SetFrames({589, 590});
    const DWORD start = GetTickCount();
    // Waits up to three seconds of real time for the frame to change, pumping messages so the
    // WM_TIMER posted to the control reaches its subclassed procedure.
    while (picture.CurrentBitmap() == 589 && GetTickCount() - start < 3000) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(20);
    }
    EXPECT_EQ(picture.CurrentBitmap(), 590u) << "timer 20 never ticked";
}

TEST_F(PictureControls, OverlayAndBlinkIconShowAndHideOnTheTimer) {
    HWND control = Static(10, 10, 111, 88);
    CPictureControl picture;
    ASSERT_TRUE(picture.Attach(control, m_modules, false));
    picture.SetBitmap(511);
    const Pixels plain = Rendered(control);

    // The last field decides blinking: 0 here leaves the timer off, and the 1 in the blinking
    // overlay below starts it.
    const CPictureControl::Overlay steady{770, 0, 0, 111, 88, 0};
    picture.SetOverlay(&steady);
    EXPECT_TRUE(picture.IsOverlayShown());
    EXPECT_FALSE(picture.IsTimerRunning()) << "a steady overlay needs no timer";
    const Pixels withPaper = Rendered(control);
    EXPECT_FALSE(withPaper == plain) << "the overlay is drawn";
    // A tick leaves a steady overlay shown.
    SendMessageW(control, WM_TIMER, CPictureControl::kTimerId, 0);
    EXPECT_TRUE(picture.IsOverlayShown());

    const CPictureControl::Overlay blinking{814, 0, 0, 111, 88, 1};
    picture.SetOverlay(&blinking);
    EXPECT_TRUE(picture.IsTimerRunning());
    EXPECT_TRUE(picture.IsOverlayShown());
    const Pixels withHead = Rendered(control);
    EXPECT_FALSE(withHead == plain);
    EXPECT_FALSE(withHead == withPaper);
    // Each tick toggles a blinking overlay. Hidden, it renders exactly as the plain picture; shown
    // again, exactly as before.
    SendMessageW(control, WM_TIMER, CPictureControl::kTimerId, 0);
    EXPECT_FALSE(picture.IsOverlayShown());
    EXPECT_TRUE(Rendered(control) == plain);
    SendMessageW(control, WM_TIMER, CPictureControl::kTimerId, 0);
    EXPECT_TRUE(picture.IsOverlayShown());
    EXPECT_TRUE(Rendered(control) == withHead);

    // Swapping a blinking overlay for a steady one stops the timer again.
    picture.SetOverlay(&steady);
    EXPECT_FALSE(picture.IsTimerRunning()) << "back to a steady overlay";
    picture.SetOverlay(nullptr);
    EXPECT_FALSE(picture.IsOverlayShown());
    EXPECT_TRUE(Rendered(control) == plain);

    // The blinking icon at the top left.
    picture.SetBlinkIcon(631);
    EXPECT_TRUE(picture.IsTimerRunning());
    const Pixels withIcon = Rendered(control);
    EXPECT_NE(withIcon.At(8, 8), plain.At(8, 8)) << "icon drawn at the top left";
    // The far corner at (100, 80) is untouched, so the icon covers only part of the picture.
    EXPECT_EQ(withIcon.At(100, 80), plain.At(100, 80));
    // One tick hides the icon and leaves the plain picture.
    SendMessageW(control, WM_TIMER, CPictureControl::kTimerId, 0);
    EXPECT_TRUE(Rendered(control) == plain);
    // Zero removes the icon; with no frames or blinking overlay left, the timer stops.
    picture.SetBlinkIcon(0);
    EXPECT_FALSE(picture.IsTimerRunning());
}

TEST_F(PictureControls, DetachKillsTheTimerAndRestoresTheWindowProcedure) {
    HWND control = Static(10, 10, 111, 88);
    // The procedure before attaching, kept to check that Attach subclasses the window and that
    // Detach puts back exactly this value.
    const LONG_PTR original = GetWindowLongPtrW(control, GWLP_WNDPROC);
    {
        CPictureControl picture;
        ASSERT_TRUE(picture.Attach(control, m_modules, false));
        EXPECT_NE(GetWindowLongPtrW(control, GWLP_WNDPROC), original);
        CPictureControl other;
        EXPECT_FALSE(other.Attach(control, m_modules, false)) << "one picture control a window";
        // Attaching the same object a second time also fails, so the window is never subclassed
        // twice.
        EXPECT_FALSE(picture.Attach(control, m_modules, false));
        picture.SetFrames({589, 590, 591});
        ASSERT_TRUE(picture.IsTimerRunning());
        // Detach kills timer 20 and restores the procedure but keeps the frame list, as the second
        // Attach below shows.
        picture.Detach();
        EXPECT_EQ(GetWindowLongPtrW(control, GWLP_WNDPROC), original);
        EXPECT_FALSE(picture.IsTimerRunning());
        EXPECT_EQ(picture.Window(), nullptr);
        EXPECT_FALSE(KillTimer(control, CPictureControl::kTimerId)) << "timer 20 still set";

        // Attached again, the set frames run again; the destructor detaches.
        ASSERT_TRUE(picture.Attach(control, m_modules, false));
        EXPECT_TRUE(picture.IsTimerRunning());
    }
    // Leaving the block ran the destructor, which detached: the procedure is back and no timer
    // remains.
    EXPECT_EQ(GetWindowLongPtrW(control, GWLP_WNDPROC), original);
    EXPECT_FALSE(KillTimer(control, CPictureControl::kTimerId));

    // A control destroyed while attached lets go of its object.
    CPictureControl picture;
    ASSERT_TRUE(picture.Attach(control, m_modules, false));
    picture.SetFrames({589, 590});
    // Destroying the window while attached clears the object's window and timer state by itself,
    // so no Detach follows.
    DestroyWindow(control);
    EXPECT_EQ(picture.Window(), nullptr);
    EXPECT_FALSE(picture.IsTimerRunning());
}

// RGB(255, 0, 255) shows the parent's background with the transparent flag, and is drawn as it
// is without.
TEST_F(PictureControls, TransparentKeyShowsTheBackground) {
    const std::wstring path = MakeLibraryWithKeyedPicture();
    ASSERT_FALSE(path.empty());
    // The keyed picture exists only in the temporary copy, loaded here as a data file and deleted
    // at the end.
    HMODULE keyed = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(keyed, nullptr);
    const zel::WindowModules modules{m_resources, keyed};
    // The requested 10 by 10 size is replaced by the picture's 40 by 30.
    HWND transparentControl = Static(10, 10, 10, 10);
    HWND opaqueControl = Static(100, 10, 10, 10);
    CPictureControl transparent;
    CPictureControl opaque;
    // Only the third argument differs between the two controls: true asks for the key colour to be
    // drawn transparent.
    ASSERT_TRUE(transparent.Attach(transparentControl, modules, true));
    ASSERT_TRUE(opaque.Attach(opaqueControl, modules, false));
    transparent.SetBitmap(kKeyedPicture);
    opaque.SetBitmap(kKeyedPicture);
    EXPECT_EQ(ClientSize(transparentControl).cx, 40);

    // Transparency is checked in a screen capture, where the host's background is actually present
    // behind the control.
    const OnScreen screen = Capture(m_host, transparentControl);
    ASSERT_GT(screen.picture.width, 0);
    const OnScreen opaqueScreen = Capture(m_host, opaqueControl);
    // These points lie in columns 0 to 19, the key half. The transparent control shows the host's
    // green there, and the other shows the key colour itself.
    for (const POINT point : {POINT{0, 0}, POINT{10, 15}, POINT{19, 29}}) {
        EXPECT_EQ(screen.At(point.x, point.y), Rgb(kHostBackground)) << point.x << "," << point.y;
        EXPECT_EQ(opaqueScreen.At(point.x, point.y), Rgb(CPictureControl::kTransparentKey));
    }
    // Columns 20 and 39 lie in the blue half, which both controls draw unchanged.
    for (const POINT point : {POINT{20, 0}, POINT{39, 29}}) {
        EXPECT_EQ(screen.At(point.x, point.y), Rgb(kKeyedOpaque)) << point.x << "," << point.y;
        EXPECT_EQ(opaqueScreen.At(point.x, point.y), Rgb(kKeyedOpaque));
    }
    transparent.Detach();
    opaque.Detach();
    FreeLibrary(keyed);
    DeleteFileW(path.c_str());
}

TEST_F(PictureControls, LevelBarFillsItsPartOnTheScreen) {
    // SS_LEFT instead of SS_BITMAP: the bar paints over a plain 200 by 16 static.
    HWND control = Static(20, 30, 200, 16, SS_LEFT);
    const LONG_PTR original = GetWindowLongPtrW(control, GWLP_WNDPROC);
    CLevelBar bar;
    // Before any range is set, the bar reports itself empty.
    ASSERT_TRUE(bar.Attach(control));
    EXPECT_TRUE(bar.IsEmpty());
    bar.SetRange(0, 100);
    bar.SetPos(40);
    EXPECT_EQ(bar.Pos(), 40);
    EXPECT_FALSE(bar.IsEmpty());
    // A position of 40 in 0 to 100 over 200 pixels fills 200 * 40 / 100 = 80, so the fill is
    // columns 0 to 79 and the rest is columns 80 to 199.
    EXPECT_TRUE(SameRect(bar.FillRect(), RECT{0, 0, 80, 16}));
    EXPECT_TRUE(SameRect(bar.RestRect(), RECT{80, 0, 200, 16}));

    OnScreen screen = Capture(m_host, control);
    ASSERT_GT(screen.picture.width, 0);
    // Samples are taken at y = 8, the middle of the 16-pixel height, on both sides of the boundary
    // at 80.
    for (const int x : {0, 40, 79}) EXPECT_EQ(screen.At(x, 8), Rgb(CLevelBar::kDefaultFill)) << x;
    for (const int x : {80, 150, 199})
        EXPECT_EQ(screen.At(x, 8), Rgb(CLevelBar::kDefaultBackground)) << x;

    // From the right, in other colours, beyond the maximum: full.
    bar.SetDirection(BarDirection::kFromRight);
    bar.SetColors(RGB(200, 0, 0), RGB(255, 255, 255));
    // From the right, 75 fills 150 pixels from x = 50 to 199, so column 49 shows the new white
    // background and column 50 the red fill.
    bar.SetPos(75);
    screen = Capture(m_host, control);
    EXPECT_EQ(screen.At(49, 8), 0xFFFFFFu);
    EXPECT_EQ(screen.At(50, 8), Rgb(RGB(200, 0, 0)));
    // A position past the maximum fills no more than the whole width.
    bar.SetPos(500);
    EXPECT_TRUE(SameRect(bar.FillRect(), RECT{0, 0, 200, 16}));

    // A range without width leaves it empty and whole in the background colour.
    bar.SetRange(10, 10);
    EXPECT_TRUE(bar.IsEmpty());
    screen = Capture(m_host, control);
    for (const int x : {0, 100, 199}) EXPECT_EQ(screen.At(x, 8), 0xFFFFFFu) << x;

    // Resizing lays it out again.
    bar.SetDirection(BarDirection::kFromLeft);
    bar.SetRange(0, 100);
    bar.SetPos(40);
    // Shrinking the control to 100 pixels recomputes the fill from the stored range and position,
    // so 40 of 100 now gives 40 pixels.
    SetWindowPos(control, nullptr, 0, 0, 100, 16, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(SameRect(bar.FillRect(), RECT{0, 0, 40, 16}));

    bar.Detach();
    // Detach puts the static's own procedure back.
    EXPECT_EQ(GetWindowLongPtrW(control, GWLP_WNDPROC), original);
}

// A picture for reviewers: the banner, the bitmap library's ready picture with the paper
// overlay, a frame of the printing animation and a level bar at 40%.
TEST_F(PictureControls, SavesAPictureOfTheControls) {
    // The green brush is saved and white used for the screenshot; it is restored at the end so
    // later tests see green again.
    HBRUSH green = g_hostBrush;
    g_hostBrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    CPictureControl banner;
    CPictureControl status;
    CPictureControl printing;
    CLevelBar bar;
    ASSERT_TRUE(banner.Attach(Static(12, 12, 120, 42), m_modules, false));
    // The status and printing pictures use the transparent flag, so the white host shows through
    // their key-coloured parts.
    ASSERT_TRUE(status.Attach(Static(12, 66, 111, 88), m_modules, true));
    ASSERT_TRUE(printing.Attach(Static(150, 66, 111, 88), m_modules, true));
    HWND text = Static(12, 166, 400, 18, SS_LEFT, L"Printing page 2 of 5");
    SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    HWND barControl = Static(12, 188, 420, 14, SS_LEFT | WS_BORDER);
    ASSERT_TRUE(bar.Attach(barControl));
    banner.SetBitmap(595);
    status.SetBitmap(511);
    const CPictureControl::Overlay paper{770, 0, 0, 111, 88, 0};
    status.SetOverlay(&paper);
    printing.SetFrames({589, 590, 591});
    // One tick moves the animation from 589 to its second frame, 590, before the capture.
    SendMessageW(printing.Window(), WM_TIMER, CPictureControl::kTimerId, 0);
    bar.SetRange(0, 100);
    bar.SetPos(40);

    // The capture is taken relative to the bar so the checks read the bar's pixels, while the
    // whole host window is what gets saved.
    const OnScreen screen = Capture(m_host, barControl);
    ASSERT_GT(screen.picture.width, 0);
    // 40% of the bar's client width, a little under 420 because of its border, ends near x = 167.
    // So x = 100 is fill and x = 300 is background.
    EXPECT_EQ(screen.At(100, 6), Rgb(CLevelBar::kDefaultFill));
    EXPECT_EQ(screen.At(300, 6), Rgb(CLevelBar::kDefaultBackground));
    const std::wstring path = ScreenshotFolder() + L"picture_controls.png";
    // The PNG goes to the screenshot folder, and its path is printed so the file can be found
    // after the run.
    EXPECT_TRUE(WritePng(path, screen.picture));
    wprintf(L"screenshot: %ls\n", path.c_str());
    g_hostBrush = green;
}

}  // namespace
}  // namespace zeltest
