// The sample driver's resource library as the status window uses it: the status window's
// template with every control in its band, keyboard access, the texts and pictures the status
// tables name, the formats filled by the window, the bitmap library's pictures, and the meter
// window classes' registration. Saves a picture of each dialog for reviewers.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/sampledriver/sample_driver_setup.h"
#include "status/status_tables.h"
#include "tests/wine/window_screenshot.h"
#include "window/meter_window_classes.h"

namespace zeltest {
namespace {

// Resource IDs of the status window (102) and version dialog (104) templates in the resource
// library.
constexpr int kStatusTemplate = 102;
constexpr int kVersionTemplate = 104;

std::wstring String(HMODULE module, UINT id) {
    const wchar_t* text = nullptr;
    // With a buffer length of 0, LoadStringW stores a read-only pointer into the resource and
    // returns its length. The text has no terminator there, so the length bounds the copy. A
    // missing string gives an empty result.
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text != nullptr ? std::wstring(text, static_cast<size_t>(length))
                                         : std::wstring();
}

// The conversions of a printf format, "%%" left out.
std::wstring Conversions(const std::wstring& format) {
    // Example: "%d of %5.2f%%" gives "df". Flags, width and precision are skipped up to the first
    // letter, so "%ls" yields "l".
    std::wstring found;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') continue;
        ++i;
        if (i < format.size() && format[i] == L'%') continue;
        while (i < format.size() && !std::iswalpha(format[i])) ++i;
        if (i < format.size()) found.push_back(format[i]);
    }
    return found;
}

// The lower-case mnemonic of a caption, 0 when it has none.
wchar_t Mnemonic(const std::wstring& caption) {
    // "&&" is a literal ampersand and is stepped over, and a trailing '&' has no letter after it.
    // Example: "Save && &Exit" gives 'e'.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&') continue;
        if (caption[i + 1] == L'&') {
            ++i;
            continue;
        }
        return static_cast<wchar_t>(std::towlower(caption[i + 1]));
    }
    return 0;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    // Class names longer than 63 characters are cut.
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

RECT RectIn(HWND dialog, HWND control) {
    RECT rect;
    // The screen rectangle becomes dialog client coordinates: its two corners are mapped as two
    // POINTs.
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// What the status window does to its own dialog that shows in a picture: white background and
// status texts, the larger status heading, the owner-drawn buy-ink buttons.
INT_PTR CALLBACK ProductLookDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The heading font is created on the first dialog that holds control 384, and later dialogs
    // reuse it.
    static HFONT heading = nullptr;
    switch (message) {
        case WM_INITDIALOG: {
            if (GetDlgItem(dialog, 384) != nullptr) {
                LOGFONTW font{};
                GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)),
                           sizeof(font), &font);
                HDC dc = GetDC(dialog);
                // Twelve points in pixels, negated so that the character height is matched. At 96
                // DPI, -MulDiv(12, 96, 72) is -16.
                font.lfHeight = -MulDiv(12, GetDeviceCaps(dc, LOGPIXELSY), 72);
                ReleaseDC(dialog, dc);
                font.lfWeight = FW_BOLD;
                if (heading == nullptr) heading = CreateFontIndirectW(&font);
                SendDlgItemMessageW(dialog, 384, WM_SETFONT, reinterpret_cast<WPARAM>(heading),
                                    FALSE);
            }
            return TRUE;
        }
        // A transparent text background on a white brush paints both the dialog and its static
        // controls white.
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
        // Owner-drawn buttons get a solid fill, a shadow-coloured frame and their caption centred
        // on one line.
        case WM_DRAWITEM: {
            const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            HBRUSH highlight = CreateSolidBrush(RGB(255, 204, 0));
            FillRect(item->hDC, &item->rcItem, highlight);
            DeleteObject(highlight);
            FrameRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNSHADOW));
            RECT text = item->rcItem;
            SetBkMode(item->hDC, TRANSPARENT);
            const std::wstring caption = TextOf(item->hwndItem);
            DrawTextW(item->hDC, caption.c_str(), -1, &text,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            return TRUE;
        }
        default: return FALSE;
    }
}

void PumpMessages() {
    MSG msg;
    // Five rounds of draining the queue with 20 ms pauses, about 100 ms in all, let pending paints
    // finish before the capture.
    for (int round = 0; round < 5; ++round) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

void SaveScreenshot(HWND dialog, const wchar_t* name) {
    // The window is raised and shown without moving or resizing it, then painted, before
    // CaptureWindow reads it.
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    UpdateWindow(dialog);
    PumpMessages();
    const WindowPicture picture = CaptureWindow(dialog);
    // A width of 0 means the capture produced no picture.
    ASSERT_GT(picture.width, 0) << "the dialog could not be drawn into memory";
    const std::wstring path = ScreenshotFolder() + name;
    ASSERT_TRUE(WritePng(path, picture));
    wprintf(L"screenshot: %ls\n", path.c_str());
}

class ResourceLibrary : public ::testing::Test {
  protected:
    // The meter classes must be registered before template 102 loads, because its meter controls
    // use them.
    void SetUp() override {
        m_module = LoadLibraryW((zelkit::DefaultSampleSourceFolder() + L"ZJRES_EN.DLL").c_str());
        ASSERT_NE(m_module, nullptr);
        ASSERT_TRUE(zel::AcquireMeterWindowClasses(m_module));
    }
    void TearDown() override {
        // The dialog is destroyed before the classes are released, so
        // UnregisterUnusedMeterWindowClasses finds no live meter windows and can succeed.
        if (m_dialog != nullptr) DestroyWindow(m_dialog);
        zel::ReleaseMeterWindowClasses();
        EXPECT_TRUE(zel::UnregisterUnusedMeterWindowClasses());
        FreeLibrary(m_module);
    }
    HWND Create(int templateId) {
        // The dialog is stored so that TearDown destroys it even when an assertion ends the test
        // early.
        m_dialog = CreateDialogParamW(m_module, MAKEINTRESOURCEW(templateId), nullptr,
                                      ProductLookDialogProc, 0);
        return m_dialog;
    }
    HMODULE m_module = nullptr;
    HWND m_dialog = nullptr;
};

// The six bands of the status window, top to bottom, and the marker that ends each.
enum Band { kMessage, kSupport, kInk, kButtons, kTips, kProgress };
// The control ID of the hidden Static whose top edge ends each band. The last band has 0, since it
// runs to the client bottom.
constexpr int kBandEnd[] = {380, 385, 381, 379, 382, 0};

enum Kind { kText, kPicture, kIcon, kButton, kMeter };
// One expected control of the status template: its ID, the band it must lie in and what kind of
// control it must be.
struct ControlRow {
    int id;
    Band band;
    Kind kind;
};
// clang-format off
const ControlRow kStatusControls[] = {
    {377, kMessage, kPicture}, {210, kMessage, kPicture}, {384, kMessage, kText},
    {212, kMessage, kText}, {307, kMessage, kText}, {241, kMessage, kIcon},
    {215, kMessage, kButton},
    {386, kSupport, kButton},
    {311, kInk, kText}, {390, kInk, kMeter}, {391, kInk, kMeter}, {392, kInk, kMeter},
    {393, kInk, kMeter}, {394, kInk, kMeter}, {395, kInk, kMeter}, {359, kInk, kText},
    {360, kInk, kText}, {361, kInk, kText}, {362, kInk, kText}, {363, kInk, kText},
    {364, kInk, kText}, {30600, kInk, kButton}, {30601, kInk, kText}, {30602, kInk, kText},
    {IDOK, kButtons, kButton}, {325, kButtons, kButton}, {388, kButtons, kButton},
    {410, kButtons, kButton},
    {317, kTips, kButton}, {318, kTips, kText}, {319, kTips, kIcon}, {320, kTips, kButton},
    {378, kProgress, kPicture}, {300, kProgress, kText}, {301, kProgress, kText},
    {306, kProgress, kText}, {302, kProgress, kText}, {304, kProgress, kPicture},
    {305, kProgress, kText}, {308, kProgress, kButton}, {309, kProgress, kButton},
    {389, kProgress, kButton}, {310, kProgress, kButton}, {411, kProgress, kButton},
    {91, kProgress, kButton},
};
// clang-format on

TEST_F(ResourceLibrary, StatusWindowTemplateHoldsEveryControlInItsBand) {
    HWND dialog = Create(kStatusTemplate);
    ASSERT_NE(dialog, nullptr) << "template 102 must load with the meter classes registered";
    // The six kMeter rows, 390 to 395, are the live meter windows the template creates.
    EXPECT_EQ(zel::LiveMeterWindowCount(), 6);

    RECT client;
    GetClientRect(dialog, &client);
    int bandTop[6] = {};
    int bandBottom[6] = {};
    int previous = 0;
    // Each band starts where the previous band's marker starts. If marker 380 has its top at 120,
    // kMessage spans 0 to 120 and kSupport starts at 120.
    for (int band = kMessage; band <= kProgress; ++band) {
        bandTop[band] = previous;
        if (kBandEnd[band] == 0) {
            bandBottom[band] = client.bottom;
            continue;
        }
        HWND marker = GetDlgItem(dialog, kBandEnd[band]);
        ASSERT_NE(marker, nullptr) << "marker " << kBandEnd[band];
        EXPECT_EQ(ClassOf(marker), L"Static");
        // Markers only measure the layout, so they must stay hidden.
        EXPECT_FALSE(GetWindowLongW(marker, GWL_STYLE) & WS_VISIBLE) << kBandEnd[band];
        bandBottom[band] = RectIn(dialog, marker).top;
        EXPECT_GT(bandBottom[band], previous) << "bands run top to bottom: " << kBandEnd[band];
        previous = bandBottom[band];
    }
    HWND detailInkEnd = GetDlgItem(dialog, 30603);
    ASSERT_NE(detailInkEnd, nullptr);
    EXPECT_GT(RectIn(dialog, detailInkEnd).top, bandTop[kInk]);

    for (const ControlRow& row : kStatusControls) {
        HWND control = GetDlgItem(dialog, row.id);
        ASSERT_NE(control, nullptr) << "control " << row.id;
        const LONG style = GetWindowLongW(control, GWL_STYLE);
        const RECT rect = RectIn(dialog, control);
        // Every control must lie wholly between its band's top and bottom.
        EXPECT_GE(rect.top, bandTop[row.band]) << row.id;
        EXPECT_LE(rect.bottom, bandBottom[row.band]) << row.id;
        switch (row.kind) {
            case kText:
                EXPECT_EQ(ClassOf(control), L"Static") << row.id;
                // Type values up to SS_RIGHT (left, centred and right text) are the text styles.
                // Anything above is a picture or another type.
                EXPECT_LE(style & SS_TYPEMASK, SS_RIGHT) << row.id << ": a text, not a picture";
                EXPECT_TRUE(style & SS_NOPREFIX) << row.id << ": status texts show '&' as it is";
                break;
            case kPicture:
                EXPECT_EQ(ClassOf(control), L"Static") << row.id;
                EXPECT_EQ(style & SS_TYPEMASK, SS_BITMAP) << row.id;
                // A nonzero image means the bitmap named in the template was loaded.
                EXPECT_NE(SendMessageW(control, STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << row.id;
                break;
            case kIcon:
                EXPECT_EQ(ClassOf(control), L"Static") << row.id;
                EXPECT_EQ(style & SS_TYPEMASK, SS_ICON) << row.id;
                EXPECT_NE(SendMessageW(control, STM_GETICON, 0, 0), 0) << row.id;
                break;
            case kButton:
                EXPECT_EQ(ClassOf(control), L"Button") << row.id;
                EXPECT_TRUE(style & WS_TABSTOP) << row.id;
                // Every button needs a mnemonic for keyboard access.
                EXPECT_NE(Mnemonic(TextOf(control)), 0) << row.id << " " << TextOf(control).c_str();
                break;
            case kMeter: EXPECT_EQ(ClassOf(control), L"KVInkMeterLIB") << row.id; break;
        }
    }
    // Tips off keep the band down to the top of the tip text: the on/off button lies above it.
    EXPECT_LE(RectIn(dialog, GetDlgItem(dialog, 317)).bottom,
              RectIn(dialog, GetDlgItem(dialog, 318)).top);
    // The picture is taken after every check, so only a template that passed is saved.
    SaveScreenshot(dialog, L"template-102-status-window.png");
}

TEST_F(ResourceLibrary, KeyboardReachesEveryButtonInReadingOrder) {
    // Child windows are walked in z-order, which is their tab order. Each template is checked on
    // its own.
    for (const int templateId : {kStatusTemplate, kVersionTemplate}) {
        HWND dialog = Create(templateId);
        ASSERT_NE(dialog, nullptr) << templateId;
        int defaults = 0;
        int lastTop = -1;
        int lastLeft = -1;
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            const LONG style = GetWindowLongW(child, GWL_STYLE);
            if (ClassOf(child) == L"Button" && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                ++defaults;
                EXPECT_EQ(GetDlgCtrlID(child), IDOK) << templateId;
            }
            // Hidden or non-tab-stop controls are skipped for the order check, but they still
            // count toward the default-button check above.
            if ((style & (WS_TABSTOP | WS_VISIBLE)) != (WS_TABSTOP | WS_VISIBLE)) continue;
            const RECT rect = RectIn(dialog, child);
            // Reading order means a larger top, or the same top further right.
            EXPECT_TRUE(rect.top > lastTop || (rect.top == lastTop && rect.left > lastLeft))
                << templateId << ": control " << GetDlgCtrlID(child) << " out of reading order";
            lastTop = rect.top;
            lastLeft = rect.left;
        }
        EXPECT_EQ(defaults, 1) << templateId;
        EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDOK) << templateId;
        // Clearing m_dialog keeps TearDown from destroying this window a second time.
        DestroyWindow(dialog);
        m_dialog = nullptr;
    }
}

// Two buttons shown together never share a mnemonic: per layout (its bands), and with every
// button set and sub button the status table can put on the main and sub buttons.
TEST_F(ResourceLibrary, MnemonicsAreUniqueWithinEachLayout) {
    HWND dialog = Create(kStatusTemplate);
    ASSERT_NE(dialog, nullptr);
    // The message layout and the progress layout. The support and ink bands show in both, so their
    // buttons are checked against each set.
    const std::vector<std::set<Band>> layouts = {{kMessage, kSupport, kInk, kButtons},
                                                 {kSupport, kInk, kTips, kProgress}};
    for (const std::set<Band>& bands : layouts) {
        std::map<wchar_t, int> seen;
        for (const ControlRow& row : kStatusControls) {
            if (row.kind != kButton || bands.count(row.band) == 0) continue;
            const wchar_t key = Mnemonic(TextOf(GetDlgItem(dialog, row.id)));
            EXPECT_EQ(seen.count(key), 0u) << row.id << " and " << seen[key] << " share a key";
            seen[key] = row.id;
        }
    }
    // Mnemonics of the fixed buttons that share the screen with the table-driven main and sub
    // buttons.
    std::set<wchar_t> fixed;
    for (const int id : {215, 386, 30600, 388, 410}) {
        fixed.insert(Mnemonic(TextOf(GetDlgItem(dialog, id))));
    }
    for (const zel::StatusInfoRow& row : zel::kStatusInfoTable) {
        // The row's buttons value is used directly as a string ID, and its text must carry a
        // mnemonic.
        const wchar_t main = Mnemonic(String(m_module, static_cast<UINT>(row.buttons)));
        EXPECT_NE(main, 0) << "button set " << row.buttons;
        EXPECT_EQ(fixed.count(main), 0u) << "button set " << row.buttons;
        if (row.buttons2 == 0) continue;
        const wchar_t sub = Mnemonic(String(m_module, static_cast<UINT>(row.buttons2)));
        EXPECT_NE(sub, 0) << "sub button " << row.buttons2;
        EXPECT_NE(sub, main) << row.buttons << " with " << row.buttons2;
        EXPECT_EQ(fixed.count(sub), 0u) << "sub button " << row.buttons2;
    }
    // These string IDs must each carry a mnemonic as well.
    for (const UINT id : {1600u, 1602u, 1603u, 31299u}) {
        EXPECT_NE(Mnemonic(String(m_module, id)), 0) << id;
    }
}

TEST_F(ResourceLibrary, VersionDialogTemplate) {
    HWND dialog = Create(kVersionTemplate);
    ASSERT_NE(dialog, nullptr);
    HWND icon = GetDlgItem(dialog, 1040);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(SendMessageW(icon, STM_GETICON, 0, 0), 0);
    for (int id = 1041; id <= 1047; ++id) {
        HWND text = GetDlgItem(dialog, id);
        ASSERT_NE(text, nullptr) << id;
        EXPECT_EQ(ClassOf(text), L"Static") << id;
    }
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1042)).substr(0, 5), L"Ver. ");
    EXPECT_EQ(ClassOf(GetDlgItem(dialog, IDOK)), L"Button");
    SaveScreenshot(dialog, L"template-104-version.png");
}

// Every row of the status table finds its heading, its detail, its buttons and its pictures;
// the details filled with the cartridge list take exactly one "%s", every other text shown as
// it is holds no conversion at all.
TEST_F(ResourceLibrary, EveryStatusHasItsTextsAndPictures) {
    // Detail strings filled with the cartridge list. They are seeded into details, so they are
    // checked even when no row names them.
    const std::set<int> cartridgeFormats = {3024, 3026, 3029, 3032, 3047, 3051, 3052};
    std::set<int> details(cartridgeFormats);
    for (const zel::StatusInfoRow& row : zel::kStatusInfoTable) {
        const std::wstring message = String(m_module, static_cast<UINT>(row.messageId));
        EXPECT_FALSE(message.empty()) << "message " << row.messageId;
        // A heading is shown as it is, so a conversion in it would print literally.
        EXPECT_EQ(Conversions(message), L"") << row.messageId;
        details.insert(row.detailId);
        for (const int set : {row.buttons, row.buttons2}) {
            if (set != 0) {
                EXPECT_FALSE(String(m_module, static_cast<UINT>(set)).empty()) << set;
            }
        }
        const zel::PictureSet* pictures = zel::FindPictureSet(row.pictureSet);
        // A row without a picture set ends the test, since pictures would be dereferenced next.
        ASSERT_NE(pictures, nullptr) << "status " << row.statusNo;
        EXPECT_NE(FindResourceW(m_module, MAKEINTRESOURCEW(pictures->bitmapId), RT_BITMAP), nullptr)
            << pictures->bitmapId;
        if (pictures->blinkIconId != 0) {
            // The blink icon must load at 111 by 88, the size of the status pictures.
            EXPECT_NE(LoadImageW(m_module, MAKEINTRESOURCEW(pictures->blinkIconId), IMAGE_ICON, 111,
                                 88, 0),
                      nullptr)
                << pictures->blinkIconId;
        }
    }
    for (const int id : details) {
        const std::wstring detail = String(m_module, static_cast<UINT>(id));
        EXPECT_FALSE(detail.empty()) << "detail " << id;
        // A cartridge format must take exactly one "%s", and every other detail must take no
        // conversion.
        EXPECT_EQ(Conversions(detail), cartridgeFormats.count(id) ? L"s" : L"") << id;
    }
    // String 1700 takes two integers; 1702 and 1703 take one each.
    EXPECT_EQ(Conversions(String(m_module, 1700)), L"dd");
    EXPECT_EQ(Conversions(String(m_module, 1702)), L"d");
    EXPECT_EQ(Conversions(String(m_module, 1703)), L"d");
    for (const UINT id : {1100u, 1131u, 1202u, 1223u, 1233u, 1234u, 1235u, 1500u, 1560u, 4150u,
                          4151u, 4152u, 4153u, 4154u, 4155u, 2201u, 2202u, 2300u, 2400u}) {
        const std::wstring text = String(m_module, id);
        EXPECT_FALSE(text.empty()) << id;
        EXPECT_EQ(Conversions(text), L"") << id;
    }
    const std::wstring tips = String(m_module, 2203);
    ASSERT_FALSE(tips.empty());
    // String 2203 holds a count as text. For each k below the count minus one, strings 2300+k and
    // 2400+k must exist.
    for (int k = 0; k + 1 < std::stoi(tips); ++k) {
        EXPECT_FALSE(String(m_module, 2300 + k).empty()) << 2300 + k;
        EXPECT_FALSE(String(m_module, 2400 + k).empty()) << 2400 + k;
    }
    for (const int icon : {621, 631}) {
        for (const int size : {16, 32}) {
            HANDLE image = LoadImageW(m_module, MAKEINTRESOURCEW(icon), IMAGE_ICON, size, size, 0);
            EXPECT_NE(image, nullptr) << icon << " at " << size;
            // Without LR_SHARED each loaded icon is a copy of its own, so it is destroyed here.
            if (image != nullptr) DestroyIcon(static_cast<HICON>(image));
        }
    }
}

// The pixels of a bitmap resource as 24-bit rows.
std::vector<BYTE> Pixels(HMODULE module, int id, SIZE* size) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // A missing bitmap returns an empty vector and leaves size untouched.
    if (bitmap == nullptr) return {};
    DIBSECTION dib{};
    GetObjectW(bitmap, sizeof(dib), &dib);
    size->cx = dib.dsBm.bmWidth;
    size->cy = dib.dsBm.bmHeight;
    const BYTE* bits = static_cast<const BYTE*>(dib.dsBm.bmBits);
    // The copy covers bmWidthBytes times the height, padding included. It is made before
    // DeleteObject frees the pixels.
    std::vector<BYTE> pixels(bits, bits + static_cast<size_t>(dib.dsBm.bmWidthBytes) * size->cy);
    DeleteObject(bitmap);
    return pixels;
}

// The pictures a person must tell apart differ; the bitmap library holds its own version of the
// normal and error pictures at the same size, and leaves the others to the resource library.
TEST_F(ResourceLibrary, PicturesDifferAndTheBitmapLibraryHasItsOwn) {
    std::map<int, std::vector<BYTE>> pictures;
    for (const int id : {510, 511, 512, 589, 590, 591, 595}) {
        SIZE size{};
        pictures[id] = Pixels(m_module, id, &size);
        ASSERT_FALSE(pictures[id].empty()) << id;
        // Picture 595 is 120 by 42; the other six are 111 by 88.
        if (id != 595) {
            EXPECT_EQ(size.cx, 111) << id;
            EXPECT_EQ(size.cy, 88) << id;
        } else {
            EXPECT_EQ(size.cx, 120);
            EXPECT_EQ(size.cy, 42);
        }
    }
    for (const auto& a : pictures) {
        for (const auto& b : pictures) {
            // Ordering the IDs compares each pair once.
            if (a.first < b.first) {
                EXPECT_NE(a.second, b.second) << a.first << " and " << b.first;
            }
        }
    }
    // Loaded as a data file, the library only serves resources and none of its code runs.
    HMODULE bitmaps = LoadLibraryExW((zelkit::DefaultSampleSourceFolder() + L"ZJBMP.DLL").c_str(),
                                     nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(bitmaps, nullptr);
    for (const int id : {511, 512}) {
        SIZE size{};
        const std::vector<BYTE> own = Pixels(bitmaps, id, &size);
        ASSERT_FALSE(own.empty()) << id;
        EXPECT_EQ(size.cx, 111);
        EXPECT_EQ(size.cy, 88);
        // The bitmap library's 511 and 512 must differ from the resource library's pictures of the
        // same ID.
        EXPECT_NE(own, pictures[id]) << id;
    }
    // Picture 510 is left to the resource library.
    EXPECT_EQ(FindResourceW(bitmaps, MAKEINTRESOURCEW(510), RT_BITMAP), nullptr);
    FreeLibrary(bitmaps);
}

// The classes stay while a meter window lives, even when their last user lets go, and go with
// the last window; a module that is freed and loaded again can register them anew.
TEST(MeterWindowClasses, StayWhileMeterWindowsLiveAndNeverOutliveTheirModule) {
    const std::wstring path = zelkit::DefaultSampleSourceFolder() + L"ZJRES_EN.DLL";
    HMODULE module = LoadLibraryW(path.c_str());
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(zel::AcquireMeterWindowClasses(module));
    // Two acquires are matched by the two releases below.
    ASSERT_TRUE(zel::AcquireMeterWindowClasses(module)) << "a second user of the same module";
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(GetClassInfoExW(module, zel::kInkMeterClassName, &info));
    EXPECT_TRUE(GetClassInfoExW(module, zel::kTrackBarClassName, &info));

    HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(kStatusTemplate), nullptr,
                                     ProductLookDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(zel::LiveMeterWindowCount(), 6);
    zel::ReleaseMeterWindowClasses();
    zel::ReleaseMeterWindowClasses();
    // After both releases the classes remain registered, because the status dialog's meter windows
    // still live.
    EXPECT_TRUE(GetClassInfoExW(module, zel::kInkMeterClassName, &info))
        << "unregistered under its live windows";
    EXPECT_FALSE(zel::UnregisterUnusedMeterWindowClasses());
    EXPECT_FALSE(zel::UnregisterMeterWindowClassesAtUnload()) << "windows still live";
    // The new window is a child of the dialog, so destroying the dialog destroys it too.
    HWND another = CreateWindowW(zel::kTrackBarClassName, L"", WS_CHILD, 0, 0, 10, 10, dialog,
                                 nullptr, module, nullptr);
    EXPECT_NE(another, nullptr) << "still usable while waiting";

    DestroyWindow(dialog);
    // With the dialog and its children gone, the count drops to 0 and the classes can be
    // unregistered.
    EXPECT_EQ(zel::LiveMeterWindowCount(), 0);
    EXPECT_TRUE(zel::UnregisterUnusedMeterWindowClasses());
    EXPECT_FALSE(GetClassInfoExW(module, zel::kInkMeterClassName, &info));
    EXPECT_FALSE(GetClassInfoExW(module, zel::kTrackBarClassName, &info));
    FreeLibrary(module);

    // Registration is possible again after the module is freed and loaded anew.
    module = LoadLibraryW(path.c_str());
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(zel::AcquireMeterWindowClasses(module));
    dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(kStatusTemplate), nullptr,
                                ProductLookDialogProc, 0);
    EXPECT_NE(dialog, nullptr);
    DestroyWindow(dialog);
    // The unload path unregisters the classes once no meter window lives, even though this acquire
    // was never released.
    EXPECT_TRUE(zel::UnregisterMeterWindowClassesAtUnload()) << "the library's unload";
    EXPECT_FALSE(GetClassInfoExW(module, zel::kInkMeterClassName, &info));
    FreeLibrary(module);
}

// The troubleshooting dialog (template 103): the mark at the top left, the heading, the help
// text's read-only box with its scroll bar, and Close as the default button at the bottom right.
INT_PTR CALLBACK TroubleshootingDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    // Returning TRUE lets the dialog manager set the initial focus; no other message is handled.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

std::string HelpText(HMODULE module, int id) {
    // Help texts are RT_RCDATA bytes, returned whole, zeros included. A missing resource gives an
    // empty string.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (found == nullptr) return std::string();
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return bytes != nullptr ? std::string(bytes, SizeofResource(module, found)) : std::string();
}

TEST_F(ResourceLibrary, TroubleshootingDialogTemplate) {
    m_dialog =
        CreateDialogParamW(m_module, MAKEINTRESOURCEW(103), nullptr, TroubleshootingDialogProc, 0);
    HWND dialog = m_dialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(dialog), L"Troubleshooting");
    const LONG style = GetWindowLongW(dialog, GWL_STYLE);
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), WS_POPUP | WS_CAPTION | WS_SYSMENU);
    // The template's 240 by 150 dialog units, converted with the dialog's font, must equal the
    // client size in pixels.
    RECT units{0, 0, 240, 150};
    MapDialogRect(dialog, &units);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, units.right);
    EXPECT_EQ(client.bottom, units.bottom);

    HWND text = GetDlgItem(dialog, 1031);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ClassOf(text), L"Edit");
    const LONG textStyle = GetWindowLongW(text, GWL_STYLE);
    for (const LONG bit : {static_cast<LONG>(ES_MULTILINE), static_cast<LONG>(ES_READONLY),
                           static_cast<LONG>(WS_VSCROLL), static_cast<LONG>(WS_TABSTOP)}) {
        EXPECT_EQ(textStyle & bit, bit) << std::hex << bit;
    }
    // The dialog manager draws an edit control's WS_BORDER as a sunken client edge.
    EXPECT_TRUE((textStyle & WS_BORDER) != 0 ||
                (GetWindowLongW(text, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0);
    HWND close = GetDlgItem(dialog, IDOK);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(TextOf(close), L"&Close");
    EXPECT_EQ(GetWindowLongW(close, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    const RECT closeRect = RectIn(dialog, close);
    const RECT textRect = RectIn(dialog, text);
    EXPECT_GT(closeRect.left, client.right / 2) << "at the right";
    EXPECT_GE(closeRect.top, textRect.bottom) << "below the text";
    EXPECT_EQ(closeRect.right, textRect.right) << "aligned with the text's right edge";

    // The icon and the heading carry no ID of their own; the icon is left of the heading, both
    // above the text.
    HWND icon = nullptr;
    HWND heading = nullptr;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        // A control without an ID reports 0xFFFF or -1. Of those, the icon-style one is the icon
        // and any other is taken as the heading.
        if (GetDlgCtrlID(child) != 0xFFFF && GetDlgCtrlID(child) != -1) continue;
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            icon = child;
        } else {
            heading = child;
        }
    }
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(heading, nullptr);
    EXPECT_NE(SendMessageW(icon, STM_GETICON, 0, 0), 0) << "icon 631";
    EXPECT_EQ(TextOf(heading), L"Try the following:");
    EXPECT_LT(RectIn(dialog, icon).right, RectIn(dialog, heading).left);
    EXPECT_LE(RectIn(dialog, icon).bottom, textRect.top);

    // As the status window fills it: the paper jam's help text.
    const std::string help = HelpText(m_module, 11012);
    // The text shown ends at the first zero byte.
    ASSERT_NE(help.find('\0'), std::string::npos);
    std::wstring wide;
    // Each byte becomes one wide character, with no UTF-8 decoding.
    for (const char c : help.substr(0, help.find('\0'))) wide.push_back(static_cast<wchar_t>(c));
    SetWindowTextW(text, wide.c_str());
    SaveScreenshot(dialog, L"template-103-troubleshooting.png");
}

// Every trouble-shooting number of the status table has its help text: UTF-8 up to a zero, with
// CR LF line breaks.
TEST_F(ResourceLibrary, EveryTroubleshootingNumberHasItsHelpText) {
    std::set<int> numbers;
    // The set keeps each trouble number once. Its help text is resource 11010 plus the number, so
    // number 2 reads 11012, the paper-jam text checked at the end.
    for (const zel::StatusInfoRow& row : zel::kStatusInfoTable) numbers.insert(row.troubleNo);
    for (const int number : numbers) {
        const std::string bytes = HelpText(m_module, 11010 + number);
        const size_t end = bytes.find('\0');
        ASSERT_NE(end, std::string::npos) << "no zero in " << 11010 + number;
        const std::string text = bytes.substr(0, end);
        EXPECT_GT(text.size(), 40u) << 11010 + number;
        // MB_ERR_INVALID_CHARS makes the call answer 0 on bytes that are not valid UTF-8.
        EXPECT_GT(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                      static_cast<int>(text.size()), nullptr, 0),
                  0)
            << 11010 + number;
        // Every LF must follow a CR, and every CR must precede an LF.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << 11010 + number;
            }
            if (text[i] == '\r') {
                EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << 11010 + number;
            }
        }
    }
    EXPECT_EQ(HelpText(m_module, 11012).rfind("Open the cover and remove the jammed paper.", 0),
              0u);
}

// The sound library the English section names holds a short, distinct 16-bit mono PCM wave for
// every sound of the status table.
TEST(SoundLibrary, HoldsAWaveForEverySoundOfTheStatusTable) {
    const std::wstring folder = zelkit::DefaultSampleSourceFolder();
    wchar_t name[MAX_PATH] = {};
    // The ENU section's WAVRES key names the sound library beside the INI file.
    GetPrivateProfileStringW(L"ENU", L"WAVRES", L"", name, MAX_PATH,
                             (folder + L"ZJ5000.INI").c_str());
    ASSERT_STREQ(name, L"ZJWAV.DLL");
    HMODULE sounds = LoadLibraryExW((folder + name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(sounds, nullptr);
    std::map<int, std::string> waves;
    for (const zel::StatusInfoRow& row : zel::kStatusInfoTable) {
        // Rows without a sound, and sounds already checked, are skipped.
        if (row.soundId == 0 || waves.count(row.soundId) != 0) continue;
        HRSRC found = FindResourceW(sounds, MAKEINTRESOURCEW(row.soundId), L"WAVE");
        ASSERT_NE(found, nullptr) << row.soundId;
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(sounds, found)));
        const std::string wave(bytes, SizeofResource(sounds, found));
        // These offsets assume the canonical 44-byte header with a 16-byte fmt chunk. The format
        // tag is at 20, channels at 22, sample rate at 24, bits at 34, the "data" tag at 36 and
        // its byte count at 40.
        ASSERT_GE(wave.size(), 44u) << row.soundId;
        EXPECT_EQ(wave.substr(0, 4), "RIFF");
        EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
        // Fields are read little-endian, byte by byte.
        auto u16 = [&](size_t at) {
            return static_cast<unsigned>(static_cast<uint8_t>(wave[at]) |
                                         static_cast<uint8_t>(wave[at + 1]) << 8);
        };
        auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
        EXPECT_EQ(u16(20), 1u) << "PCM";
        EXPECT_EQ(u16(22), 1u) << "mono";
        EXPECT_EQ(u16(34), 16u) << "16-bit";
        EXPECT_EQ(wave.substr(36, 4), "data");
        // A 16-bit mono sample takes two bytes. For example, 17640 data bytes at 22050 Hz give
        // 17640 / 2 / 22050 = 0.4 s.
        const double seconds = u32(40) / 2.0 / u32(24);
        EXPECT_GE(seconds, 0.2) << row.soundId;
        EXPECT_LE(seconds, 0.6) << row.soundId;
        waves[row.soundId] = wave;
    }
    // At least seven distinct sounds, and no two may hold the same bytes.
    EXPECT_GE(waves.size(), 7u);
    for (const auto& a : waves) {
        for (const auto& b : waves) {
            if (a.first < b.first) {
                EXPECT_NE(a.second, b.second) << a.first << " " << b.first;
            }
        }
    }
    FreeLibrary(sounds);
}

}  // namespace
}  // namespace zeltest
