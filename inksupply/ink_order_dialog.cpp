/*
 * Gathers everything the ink order notice shows and runs it as a modal dialog. ExpInkOrderDoModal
 * first calls CInkOrderInfo::ReBuildOrderInfo, which checks the request and reads the thresholds,
 * remaining-ink codes, ink codes, button and message texts and cartridge list from the driver's
 * settings and the resource library. The dialog holds only a const reference to that object, so
 * the object must outlive it. OnInitDialog sets up the title, picture, buttons and the normal or
 * shut-off panel, ShowMeters attaches a level bar to each shown meter, and GetMainMessage builds
 * the message once the template's number labels are known. The buttons write to the printer's
 * registry key, then end both the dialog and the thread's message loop.
 */
#include "inksupply/ink_order_dialog.h"

#include "foundation/outside_library.h"
#include "foundation/registry_key.h"
#include "foundation/trace.h"
#include "inksupply/buy_now_url.h"
#include "inksupply/ink_order_codes.h"
#include "inksupply/ink_order_settings.h"
#include "inksupply/text_places.h"
#include "status/ink_status_url.h"
#include "status/prn_ink_info.h"
#include "window/meter_window_classes.h"

namespace zel {
namespace {

// Resource id of the picture's bitmap, looked up in the bitmap library first and then in the
// resource library.
constexpr UINT kPictureBitmap = 595;
constexpr int kLowMark = 20;  // the meters' own limit, not the first threshold

// With a buffer length of 0, LoadStringW stores a read-only pointer into the resource and returns
// the string's length. That text need not end in a null, so the string is built from the length. A
// null module or a missing string gives an empty string.
std::wstring LoadText(HMODULE module, UINT id) {
    if (module == nullptr) return std::wstring();
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text != nullptr ? std::wstring(text, static_cast<size_t>(length))
                                         : std::wstring();
}

// Turns each '/' into CR LF so a cartridge number spreads over lines in its label, e.g. "A/B"
// becomes "A\r\nB". GetMainMessage undoes this for the message.
std::wstring SlashesAsLineBreaks(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'/')
            out += L"\r\n";
        else
            out += c;
    }
    return out;
}

// Fill colour of a meter bar for the ink code at that position; any code not listed gives mid
// grey.
COLORREF InkColour(int inkCode) {
    switch (inkCode) {
        case 1: return RGB(40, 40, 40);
        case 3: return RGB(0, 160, 225);
        case 4: return RGB(225, 0, 130);
        case 5: return RGB(250, 215, 0);
        case 6: return RGB(120, 205, 240);
        case 7: return RGB(240, 135, 190);
        default: return RGB(128, 128, 128);
    }
}

}  // namespace

bool CInkOrderInfo::ReBuildOrderInfo(const InkOrderRequest& request, HMODULE resources,
                                     const std::wstring& dataFile) {
    TraceScope scope(L"CInkOrderInfo::ReBuildOrderInfo");
    // Rejects the request before any member is written, so a failed call leaves earlier state as
    // it was. The type range check also keeps GetMainMessage's custom-message index inside the
    // array.
    if (request.printerName.empty() || request.driverName.empty() || request.shopUrl.empty() ||
        request.orderType < kOrderTypeMenu || request.orderType > kOrderTypeAuto00) {
        return false;
    }
    m_request = request;
    m_resources = resources;
    m_dataFile = dataFile;
    const std::wstring& driver = request.driverName;
    // OnRemindMeLater reads the thresholds again from the driver's settings instead of using
    // these.
    m_thresholds = ReadBorderLine(driver);
    m_remaining = ParseRemainingInkCodes(request.inkLeft);
    m_notifyCodes = ParseTwoDigitCodes(request.colourCodes);
    m_inkCodes = ParseTwoDigitCodes(request.inkCodes);

    const std::wstring customBuy = ReadInkOrderText(driver, L"Custom_BtnWhereToBuy");
    const std::wstring customLater = ReadInkOrderText(driver, L"Custom_BtnRemindMeLater");
    // The button face and the message's name for the button share the custom caption; without one,
    // each takes its own resource string.
    m_buyButton = customBuy.empty() ? LoadText(resources, 31299) : customBuy;
    m_buyInText = customBuy.empty() ? LoadText(resources, 31081) : customBuy;
    // No fallback here: an empty text keeps the template's caption in OnInitDialog, while the
    // message still names the button by its resource string.
    m_laterButton = customLater;
    m_laterInText = customLater.empty() ? LoadText(resources, 31082) : customLater;
    m_cancelButton = ReadInkOrderText(driver, L"Custom_BtnCancel");
    const wchar_t* const kCustom[] = {L"Custom_MsgMenu", L"Custom_Msg20", L"Custom_Msg10",
                                      L"Custom_Msg05", L"Custom_Msg00"};
    // Index 0 is the menu and 1 to 4 the automatic types, matching GetMainMessage's index of
    // orderType - kOrderTypeMenu.
    for (size_t i = 0; i < m_customMessages.size(); ++i) {
        m_customMessages[i] = ReadInkOrderText(driver, kCustom[i]);
    }

    // The message style is a number stored as a resource string. Text that does not parse gives 0,
    // and ComposeMainMessage then returns an empty message.
    m_style = static_cast<int>(wcstol(LoadText(resources, 31101).c_str(), nullptr, 10));
    // The shut-off layout is used only when a data file is given and the model's section sets
    // ShutOffDefON to exactly 1.
    m_shutOff = !dataFile.empty() && GetPrivateProfileIntW(request.modelId.c_str(), L"ShutOffDefON",
                                                           0, dataFile.c_str()) == 1;

    // Cartridges in the table's order, up to the first position whose ink is not the one the
    // table expects there.
    m_cartridges.clear();
    CPrnInkInfo inkInfo(resources);
    for (int p = 0; p < kNoticeInks; ++p) {
        const CartridgePosition& position = CartridgeAt(p);
        NoticeCartridge cartridge;
        // The resource name and the printer's number are used only when the ink code at this
        // position matches the table; otherwise the cartridge stays empty unless an override fills
        // it.
        if (m_inkCodes[p] == static_cast<int>(position.inkCode)) {
            cartridge.name = LoadText(resources, position.nameString);
            wchar_t number[kTypeTextChars] = {};
            if (inkInfo.GetVifInkInfoVertical(request.printerName,
                                              static_cast<int>(position.inkInfoIndex), number)) {
                cartridge.number = number;
            }
        }
        // Driver-text overrides win over both. The keys are "01" and "11" followed by the 1-based
        // position, e.g. "011" and "111" for the first position.
        const std::wstring nameOverride = ReadInkOrderText(driver, L"01" + std::to_wstring(p + 1));
        if (!nameOverride.empty()) cartridge.name = nameOverride;
        const std::wstring numberOverride =
            ReadInkOrderText(driver, L"11" + std::to_wstring(p + 1));
        if (!numberOverride.empty()) cartridge.number = SlashesAsLineBreaks(numberOverride);
        // The first position left without a name ends the list, so later positions are dropped
        // even when they match. The list therefore has no gaps, and its index equals the position.
        if (cartridge.name.empty()) break;
        m_cartridges.push_back(cartridge);
    }
    TraceWrite(scope, L"OrderType : %d, Inks : %d, Cartridges : %d\n", request.orderType,
               static_cast<int>(m_remaining.size()), static_cast<int>(m_cartridges.size()));
    return true;
}

// Threshold whose crossing this notice reports. The menu type gets 100, so CartridgeListText lists
// every cartridge whose code is 0 or below 100.
unsigned CInkOrderInfo::ThresholdShown() const {
    switch (m_request.orderType) {
        case kOrderTypeAuto20: return m_thresholds.t[0];
        case kOrderTypeAuto10: return m_thresholds.t[1];
        case kOrderTypeAuto05: return m_thresholds.t[2];
        case kOrderTypeAuto00: return m_thresholds.t[3];
        default: return 100;
    }
}

// Works on a copy so the stored numbers keep their line breaks for the labels.
std::wstring CInkOrderInfo::GetMainMessage(const std::array<bool, 6>& numberShown) const {
    std::vector<NoticeCartridge> cartridges = m_cartridges;
    for (size_t i = 0; i < cartridges.size(); ++i) {
        cartridges[i].numberShown = numberShown[i];
        // The message keeps the number on one line.
        std::wstring flat;
        // Drops CR and turns LF into '/', reversing SlashesAsLineBreaks: "A\r\nB" goes back to
        // "A/B".
        for (wchar_t c : cartridges[i].number) {
            if (c == L'\r') continue;
            flat += c == L'\n' ? L'/' : c;
        }
        cartridges[i].number = flat;
    }
    MainMessageParts parts;
    parts.orderType = m_request.orderType;
    parts.style = m_style;
    parts.shutOffLayout = m_shutOff;
    // A custom message for the type replaces the resource pattern, whose id depends on both the
    // type and the layout.
    const std::wstring& custom = m_customMessages[m_request.orderType - kOrderTypeMenu];
    parts.pattern = custom.empty()
                        ? LoadText(m_resources, MainMessageString(m_request.orderType, m_shutOff))
                        : custom;
    parts.buyButton = m_buyInText;
    parts.laterButton = m_laterInText;
    parts.printerName = m_request.printerName;
    parts.cartridgeList = CartridgeListText(cartridges, m_remaining, ThresholdShown());
    return ComposeMainMessage(parts);
}

// Keeps a reference to info, so the caller must keep it alive until the dialog is destroyed.
CInkOrderDialog::CInkOrderDialog(HMODULE resources, HMODULE bitmaps, const CInkOrderInfo& info)
    : CDialogBase(resources, nullptr, kTemplateId),
      m_resources(resources),
      m_bitmaps(bitmaps),
      m_info(info) {}

CInkOrderDialog::~CInkOrderDialog() {
    // The bars are reset before the GDI objects this dialog created are deleted. Each handle is
    // null when its creation failed or never ran.
    for (auto& meter : m_meters) meter.reset();
    if (m_boldFont != nullptr) DeleteObject(m_boldFont);
    if (m_titleFont != nullptr) DeleteObject(m_titleFont);
    if (m_picture != nullptr) DeleteObject(m_picture);
}

void CInkOrderDialog::OnInitDialog() {
    TraceScope scope(L"CInkOrderDialog::OnInitDialog");
    HWND window = Window();
    const int type = m_info.Request().orderType;

    // Fonts: the where-to-buy button bold, the title 12 points bold.
    LOGFONTW font{};
    // Both fonts derive from the dialog's own font. If it cannot be read, neither is created: the
    // title keeps the template font and the buy button draws in the DC's current font.
    if (GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof(font),
                   &font) != 0) {
        font.lfWeight = FW_BOLD;
        m_boldFont = CreateFontIndirectW(&font);
        HDC dc = GetDC(window);
        // A negative height asks for a 12-point character height; at 96 dots per inch, 12 * 96 /
        // 72 gives -16 pixels. lfWeight is still bold, so the title is bold too.
        font.lfHeight = -MulDiv(12, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(window, dc);
        m_titleFont = CreateFontIndirectW(&font);
    }
    if (m_titleFont != nullptr) {
        SendDlgItemMessageW(window, kTitle, WM_SETFONT, reinterpret_cast<WPARAM>(m_titleFont), 0);
    }

    std::wstring title;
    // Auto20 to Auto05 share one title and Auto00 has its own, each falling back to a second
    // string when the first is missing. The menu type gets an empty title.
    if (type >= kOrderTypeAuto20 && type <= kOrderTypeAuto05) {
        title = LoadText(m_resources, 3600);
        if (title.empty()) title = LoadText(m_resources, 3555);
    } else if (type == kOrderTypeAuto00) {
        title = LoadText(m_resources, 3599);
        if (title.empty()) title = LoadText(m_resources, 3524);
    }
    SetDlgItemTextW(window, kTitle, title.c_str());

    // The maker's picture, as the status window shows it: the bitmap library's first, else the
    // resource library's.
    for (HMODULE module : {m_bitmaps, m_resources}) {
        // m_picture stays set after the first successful load, so the resource library is tried
        // only when the bitmap library is absent or lacks the bitmap.
        if (m_picture == nullptr && module != nullptr) {
            m_picture = static_cast<HBITMAP>(
                LoadImageW(module, MAKEINTRESOURCEW(kPictureBitmap), IMAGE_BITMAP, 0, 0, 0));
        }
    }
    if (m_picture != nullptr) {
        SendDlgItemMessageW(window, kPicture, STM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(m_picture));
    }

    // Empty texts keep the template's captions.
    if (!m_info.BuyButtonText().empty()) {
        SetDlgItemTextW(window, kWhereToBuy, m_info.BuyButtonText().c_str());
    }
    if (!m_info.LaterButtonText().empty()) {
        SetDlgItemTextW(window, kRemindMeLater, m_info.LaterButtonText().c_str());
    }
    if (!m_info.CancelButtonText().empty()) {
        SetDlgItemTextW(window, kCancelButton, m_info.CancelButtonText().c_str());
    }
    // Remind me later is enabled only for Auto20 to Auto05, the types that have a lower threshold
    // to move to.
    EnableWindow(GetDlgItem(window, kRemindMeLater),
                 type >= kOrderTypeAuto20 && type <= kOrderTypeAuto05);

    // The two layouts use separate controls. Each group is shown or hidden as a whole, and only
    // the visible group gets its text.
    const bool shutOff = m_info.ShutOffLayout();
    for (int id : {kNormalFrame, kNormalText1, kNormalText2}) {
        ShowWindow(GetDlgItem(window, id), shutOff ? SW_HIDE : SW_SHOW);
    }
    for (int id : {kShutOffText, kShutOffMeter}) {
        ShowWindow(GetDlgItem(window, id), shutOff ? SW_SHOW : SW_HIDE);
    }
    if (shutOff) {
        SetDlgItemTextW(window, kShutOffText, LoadText(m_resources, 4200).c_str());
    } else {
        SetDlgItemTextW(window, kNormalText1, LoadText(m_resources, 2600).c_str());
        SetDlgItemTextW(window, kNormalText2, LoadText(m_resources, 2601).c_str());
    }

    // The check box starts from the stored setting. SaveAutomaticNotices writes it back when the
    // notice closes through remind me later or cancel.
    CheckDlgButton(window, kAutomaticNotices,
                   AutomaticNoticesWanted(m_info.Request().printerKey, m_info.Request().driverName)
                       ? BST_CHECKED
                       : BST_UNCHECKED);

    ShowMeters();
    // An entry is true when the template has a number label at kFirstNumberLabel + i;
    // CartridgeListText adds a cartridge's number to the message only then.
    std::array<bool, 6> numberShown{};
    for (size_t i = 0; i < numberShown.size(); ++i) {
        numberShown[i] = GetDlgItem(window, kFirstNumberLabel + static_cast<int>(i)) != nullptr;
    }
    SetDlgItemTextW(window, kMainMessage, m_info.GetMainMessage(numberShown).c_str());
    // Focus goes to cancel; WindowProc returns FALSE for WM_INITDIALOG so the dialog manager
    // leaves it there.
    SetFocus(GetDlgItem(window, kCancelButton));
}

void CInkOrderDialog::ShowMeters() {
    HWND window = Window();
    const std::vector<uint8_t>& remaining = m_info.Remaining();
    // Without remaining-ink text, every meter, name label and number label is hidden.
    const bool withLevels = !m_info.Request().inkLeft.empty();
    for (int i = 0; i < kNoticeInks; ++i) {
        HWND meter = GetDlgItem(window, kFirstMeter + i);
        HWND name = GetDlgItem(window, kFirstNameLabel + i);
        HWND number = GetDlgItem(window, kFirstNumberLabel + i);
        // A position is shown only when it has both a remaining code and a cartridge.
        const bool shown = withLevels && static_cast<size_t>(i) < remaining.size() &&
                           static_cast<size_t>(i) < m_info.Cartridges().size();
        for (HWND control : {meter, name, number}) {
            if (control != nullptr) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
        }
        // Labels are filled only when the meter control exists.
        if (!shown || meter == nullptr) continue;
        const NoticeCartridge& cartridge = m_info.Cartridges()[static_cast<size_t>(i)];
        if (name != nullptr) SetWindowTextW(name, cartridge.name.c_str());
        if (number != nullptr) SetWindowTextW(number, cartridge.number.c_str());
        // A bar that cannot attach is dropped and its slot in m_meters stays empty. Bars that
        // attach live in m_meters until the dialog is destroyed.
        auto bar = std::make_unique<CLevelBar>();
        if (!bar->Attach(meter)) continue;
        bar->SetDirection(BarDirection::kFromBottom);
        bar->SetRange(0, 100);
        const uint8_t code = remaining[static_cast<size_t>(i)];
        COLORREF fill = InkColour(m_info.InkCodes()[static_cast<size_t>(i)]);
        COLORREF well = CLevelBar::kDefaultBackground;
        // Codes 0 to 100 are percentages. For example, 255 shows a full grey bar, 150 a full bar
        // in the ink's colour, 15 a 15% bar on a reddish well, and 0 or 20 a plain well.
        int position = code;
        if (code >= 253) {
            position = 100;  // unknown: a full grey bar
            fill = RGB(200, 200, 200);
        } else if (code > 100) {
            position = 100;
        } else if (code > 0 && code < kLowMark) {
            well = RGB(255, 221, 221);  // low: a reddish well
        }
        bar->SetColors(fill, well);
        bar->SetPos(position);
        m_meters[static_cast<size_t>(i)] = std::move(bar);
    }
}

void CInkOrderDialog::OnWhereToBuy() {
    TraceScope scope(L"CInkOrderDialog::OnWhereToBuy");
    // Builds a status record from the notice's own data, so the shop address carries the same
    // levels and ink codes. Positions beyond the remaining codes report 0.
    StatusRecord record{};
    const std::vector<uint8_t>& remaining = m_info.Remaining();
    record.InkCount = static_cast<uint8_t>(kNoticeInks);
    record.InkCodeCount = static_cast<uint8_t>(kNoticeInks);
    for (int i = 0; i < kNoticeInks; ++i) {
        record.Ink[i] =
            static_cast<size_t>(i) < remaining.size() ? remaining[static_cast<size_t>(i)] : 0;
        record.InkCode[i] = static_cast<uint16_t>(m_info.InkCodes()[static_cast<size_t>(i)]);
    }
    InkStatusUrlSource urlSource;
    urlSource.resources = m_resources;
    BuyNowSource source;
    source.resources = m_resources;
    source.driverName = m_info.Request().driverName;
    source.modelId = m_info.Request().modelId;
    const std::wstring& dataFile = m_info.DataFile();
    urlSource.dataFile = dataFile;
    urlSource.modelId = source.modelId;
    source.dataFile = dataFile;
    // The dialog stays open after the page is opened.
    OpenBuyNowURL(Window(), source, GetInkStatusURL(&record, 0, urlSource));
}

void CInkOrderDialog::SaveAutomaticNotices() {
    RegistryKey key;
    // If the printer key cannot be opened, the choice is not saved.
    if (!key.Open(HKEY_CURRENT_USER, m_info.Request().printerKey, KEY_ALL_ACCESS)) return;
    key.SetDword(L"IoEnablePopup",
                 IsDlgButtonChecked(Window(), kAutomaticNotices) == BST_CHECKED ? 1 : 0);
}

// Ends the dialog with IDCANCEL and posts quit code 2 so the thread's message loop ends too.
void CInkOrderDialog::Finish() {
    EndDialog(Window(), IDCANCEL);
    PostQuitMessage(2);
}

void CInkOrderDialog::OnRemindMeLater() {
    TraceScope scope(L"CInkOrderDialog::OnRemindMeLater");
    const InkOrderThresholds thresholds = ReadBorderLine(m_info.Request().driverName);
    const int type = m_info.Request().orderType;
    if (type >= kOrderTypeAuto20 && type <= kOrderTypeAuto05) {
        // The next notice comes at the next threshold down.
        const uint32_t next = thresholds.t[static_cast<size_t>(type - kOrderTypeAuto20 + 1)];
        RegistryKey key;
        if (key.Open(HKEY_CURRENT_USER, m_info.Request().printerKey, KEY_ALL_ACCESS)) {
            // Every slot gets the same level, whichever ink caused the notice.
            for (int i = 1; i <= kInkOrderSlots; ++i) {
                key.SetDword(L"InkOrderLevel_" + std::to_wstring(i), next);
            }
        }
        TraceWrite(scope, L"Next notice below %u\n", next);
    }
    SaveAutomaticNotices();
    Finish();
}

void CInkOrderDialog::OnCancel() {
    TraceScope scope(L"CInkOrderDialog::OnCancel");
    // Cancel saves the check box as well, then sets InkOrderDisable.
    SaveAutomaticNotices();
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, m_info.Request().printerKey, KEY_ALL_ACCESS)) {
        key.SetDword(L"InkOrderDisable", 1);
    }
    Finish();
}

bool CInkOrderDialog::DrawBuyButton(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    // The brush is needed only for the fill, so it is deleted right away.
    HBRUSH face = CreateSolidBrush(kBuyFace);
    FillRect(dc, &rect, face);
    DeleteObject(face);
    DrawEdge(dc, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    wchar_t text[128] = {};
    GetWindowTextW(item.hwndItem, text, 128);
    // The previous font is put back before returning, because the DC belongs to the control.
    HGDIOBJ oldFont = m_boldFont != nullptr ? SelectObject(dc, m_boldFont) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, (item.itemState & ODS_DISABLED) != 0 ? RGB(128, 128, 128) : RGB(0, 0, 0));
    // Pressed text shifts one pixel down and right to match the sunken edge.
    if (pressed) OffsetRect(&rect, 1, 1);
    DrawTextW(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
    return true;
}

INT_PTR CInkOrderDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: OnInitDialog(); return FALSE;  // the focus is on cancel
        // Only the buy button is drawn here; any other item returns FALSE for default handling.
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item != nullptr && item->CtlID == static_cast<UINT>(kWhereToBuy)) {
                return DrawBuyButton(*item) ? TRUE : FALSE;
            }
            return FALSE;
        }
        case WM_CTLCOLORSTATIC:
            // Draws the title in red on the button-face colour. The returned system brush must not
            // be deleted.
            if (reinterpret_cast<HWND>(lParam) == GetDlgItem(Window(), kTitle)) {
                HDC dc = reinterpret_cast<HDC>(wParam);
                SetTextColor(dc, RGB(204, 0, 0));
                SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
                return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
            }
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kWhereToBuy: OnWhereToBuy(); return TRUE;
                case kRemindMeLater: OnRemindMeLater(); return TRUE;
                // The cancel button and IDCANCEL (from Escape or the close box) both go through
                // OnCancel, so both disable the notices.
                case kCancelButton:
                case IDCANCEL: OnCancel(); return TRUE;
                default: return FALSE;
            }
        default: return FALSE;
    }
}

INT_PTR ExpInkOrderDoModal(HMODULE resources, const std::wstring& bitmapLibrary,
                           const std::wstring& dataFile, const InkOrderRequest& request) {
    TraceScope scope(L"ExpInkOrderDoModal");
    // Returns 2 for any failure before the dialog runs.
    if (resources == nullptr) return 2;
    CInkOrderInfo info;
    if (!info.ReBuildOrderInfo(request, resources, dataFile)) {
        TraceWrite(scope, L"The order information cannot be built\n");
        return 2;
    }
    // Only a successful acquisition is released later; unused classes are unregistered in either
    // case.
    const bool classes = AcquireMeterWindowClasses(resources);
    HMODULE bitmaps = bitmapLibrary.empty() ? nullptr : LoadOutsideLibrary(bitmapLibrary);
    INT_PTR result = 2;
    {
        CInkOrderDialog dialog(resources, bitmaps, info);
        result = dialog.DoModal();
    }
    if (classes) ReleaseMeterWindowClasses();
    UnregisterUnusedMeterWindowClasses();
    if (bitmaps != nullptr) FreeLibrary(bitmaps);
    TraceWrite(scope, L"Result : %d\n", static_cast<int>(result));
    // A negative DoModal result, as when the template is missing, becomes 2 like the other
    // failures.
    return result < 0 ? 2 : result;
}

INT_PTR CInkOrderDlgCall::DoModal(const std::wstring& resourceLibrary,
                                  const std::wstring& bitmapLibrary, const std::wstring& dataFile,
                                  const InkOrderRequest& request) {
    HMODULE resources = LoadOutsideLibrary(resourceLibrary);
    if (resources == nullptr) return 2;
    const INT_PTR result = ExpInkOrderDoModal(resources, bitmapLibrary, dataFile, request);
    // The library is freed only after the dialog has returned.
    FreeLibrary(resources);
    return result;
}

}  // namespace zel
