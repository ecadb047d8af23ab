/*
 * Implements the two versions of the ink-package pop-up. CMainFrameBase reads the ink's colour
 * from the user's PopupInk key, sets the texts, draws the package picture, and handles print,
 * close and the do-not-show box. CMainFrame and CMainFrame2 choose the picture; the second also
 * uses the resource library's ink picture table and adds a shop button. Initialisation runs
 * SelectInkInfo first, which sets the m_bitmapId that every later paint uses. A user close writes
 * IsPopup=1 when the box is ticked and ends with kClosed, while a failed setup ends with
 * kNotShown.
 */
#include "inksupply/package_popup_frame.h"

#include "foundation/driver_data_file.h"
#include "foundation/registry_key.h"
#include "foundation/shell_actions.h"
#include "foundation/trace.h"
#include "inksupply/package_popup_confirm.h"
#include "inksupply/package_popup_picture.h"
#include "inksupply/picture_table.h"

namespace zel {
namespace {

using namespace package_control;

constexpr wchar_t kColourValue[] = L"Color";
constexpr wchar_t kIsPopupValue[] = L"IsPopup";
constexpr wchar_t kDefaultColour[] = L"BK";

}  // namespace

CMainFrameBase::CMainFrameBase(const PackagePopupSetup& setup, WORD templateId,
                               PackagePopupVersion version)
    : CDialogBase(setup.resources, nullptr, templateId),
      m_setup(setup),
      m_level(PackagePopupLevel(setup.request.inkStatus, version)) {}

CMainFrameBase::~CMainFrameBase() = default;

std::wstring CMainFrameBase::InkKeyPath() const {
    // Example: printer key P and ink 3 give P\IC_JP\PopupInk3.
    return m_setup.printerKey + L"\\IC_JP\\PopupInk" + m_setup.request.inkNumber;
}

bool CMainFrameBase::ReadInkColour(std::wstring* colour) const {
    const RegistryKey key(HKEY_CURRENT_USER, InkKeyPath(), false, KEY_READ);
    if (!key.IsOpen()) return false;
    *colour = key.QueryString(kColourValue, kDefaultColour);
    return true;
}

void CMainFrameBase::OnAttach(HWND window) {
    // The handles are cached once the window exists; a control missing from the template gives a
    // null handle.
    m_print = GetDlgItem(window, kPrint);
    m_close = GetDlgItem(window, kClose);
    m_picture = GetDlgItem(window, kPicture);
    m_doNotShow = GetDlgItem(window, kDoNotShow);
}

bool CMainFrameBase::SetControlText(int control, UINT textId) {
    const std::wstring text = LoadResourceString(m_setup.resources, textId);
    if (text.empty()) return false;
    SetDlgItemTextW(Window(), control, text.c_str());
    return true;
}

BOOL CMainFrameBase::OnInitDialog() {
    TraceScope scope(L"CMainFrameBase::OnInitDialog");
    // The picture choice comes first: without the ink's key, nothing else is set up.
    if (!SelectInkInfo()) {
        TraceWrite(scope, L"SelectInkInfo failed\n");
        OnCancel();
        return TRUE;
    }
    m_title = LoadResourceString(m_setup.resources, package_text::kTitle);
    // The title and the three button texts are all required; the first missing one ends the pop-up
    // as not shown.
    if (m_title.empty() || !SetControlText(kPrint, package_text::kPrint) ||
        !SetControlText(kClose, package_text::kClose) ||
        !SetControlText(kDoNotShow, package_text::kDoNotShow)) {
        TraceWrite(scope, L"Error : a text is missing\n");
        OnCancel();
        return TRUE;
    }
    SetWindowTextW(Window(), m_title.c_str());
    // A cartridge that ran out is not printed: the printer has no ink for it.
    if (m_level == L"End") EnableWindow(m_print, FALSE);
    return TRUE;
}

void CMainFrameBase::OnOk() {
    TraceScope scope(L"CMainFrameBase::OnOk");
    // The check box is read only when the template has one.
    if (m_doNotShow != nullptr &&
        SendMessageW(m_doNotShow, BM_GETCHECK, 0, 0) == static_cast<LRESULT>(BST_CHECKED)) {
        const RegistryKey key(HKEY_CURRENT_USER, InkKeyPath(), true, KEY_ALL_ACCESS);
        // A failed write is only traced; the pop-up still closes.
        const bool written = key.IsOpen() && key.SetDword(kIsPopupValue, 1);
        TraceWrite(scope, L"IsPopup = 1 : %d\n", written ? 1 : 0);
    }
    // Every user close ends with kClosed, whether by the close button, Enter, Esc or the window's
    // close.
    EndModeless(kClosed);
}

void CMainFrameBase::OnCancel() { EndModeless(kNotShown); }

void CMainFrameBase::EnableButtons(bool enable) {
    // The print button stays off for a cartridge that ran out.
    EnableWindow(m_print, enable && m_level != L"End" ? TRUE : FALSE);
    EnableWindow(m_close, enable ? TRUE : FALSE);
}

void CMainFrameBase::OnPrintImage() {
    // The buttons are off while the question is open, so they cannot be pressed again behind it;
    // they come back on afterwards, whatever the answer.
    EnableButtons(false);
    CConfirm confirm(m_setup.resources, Window());
    // Only IDOK prints; cancel, a missing text or a missing template prints nothing.
    if (confirm.DoModal() == IDOK) OnPrintImageType1_2();
    EnableButtons(true);
}

void CMainFrameBase::OnDrawItem(const DRAWITEMSTRUCT& item) {
    // The picture is loaded again from the bitmap library on every paint.
    const std::optional<PackedPicture> picture = LoadPackedPicture(m_setup.bitmaps, m_bitmapId);
    if (!picture) return;
    const RECT& area = item.rcItem;
    // The picture is centred: a 200-wide area and a 150-wide picture give an x offset of 25. A
    // picture wider than its area gives a negative offset, which is clamped to 0 so the left edge
    // shows.
    m_drawOffset.x = ((area.right - area.left) - picture->width) / 2;
    m_drawOffset.y = ((area.bottom - area.top) - picture->height) / 2;
    if (m_drawOffset.x < 0) m_drawOffset.x = 0;
    if (m_drawOffset.y < 0) m_drawOffset.y = 0;
    // A palette is used when the picture yields one. Afterwards the old palette is selected back
    // before the new one is deleted, since a palette in use by the device context must not be
    // deleted.
    HPALETTE palette = MakePicturePalette(*picture);
    HPALETTE previous = nullptr;
    if (palette != nullptr) {
        previous = SelectPalette(item.hDC, palette, FALSE);
        RealizePalette(item.hDC);
    }
    SetDIBitsToDevice(item.hDC, area.left + m_drawOffset.x, area.top + m_drawOffset.y,
                      static_cast<DWORD>(picture->width), static_cast<DWORD>(picture->height), 0, 0,
                      0, static_cast<UINT>(picture->height), picture->pixels, picture->info,
                      DIB_RGB_COLORS);
    if (palette != nullptr) {
        SelectPalette(item.hDC, previous, FALSE);
        DeleteObject(palette);
    }
}

void CMainFrameBase::OnCommand(int id) {
    switch (id) {
        case kPrint: OnPrintImage(); break;
        case IDOK:
        case IDCANCEL:
        // Esc, Enter and the close button all take the closing path, so the do-not-show box counts
        // in each case.
        case kClose: OnOk(); break;
        default: break;
    }
}

INT_PTR CMainFrameBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: return OnInitDialog();
        case WM_COMMAND:
            // Button clicks are acted on, as are commands with lParam 0 (from a menu or an
            // accelerator); other notifications are ignored but still answered TRUE.
            if (HIWORD(wParam) == BN_CLICKED || lParam == 0) OnCommand(LOWORD(wParam));
            return TRUE;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Only the picture control is drawn here.
            if (item == nullptr || item->CtlID != static_cast<UINT>(kPicture)) return FALSE;
            OnDrawItem(*item);
            return TRUE;
        }
        case WM_CLOSE: OnOk(); return TRUE;
        default: return FALSE;
    }
}

CMainFrame::CMainFrame(const PackagePopupSetup& setup)
    : CMainFrameBase(setup, kFirstPopupTemplate, PackagePopupVersion::kFirst) {}

bool CMainFrame::SelectInkInfo() {
    TraceScope scope(L"CMainFrame::SelectInkInfo");
    std::wstring colour;
    if (!ReadInkColour(&colour)) return false;
    const InkColourCode code = LookUpInkColour(colour);
    // An unknown colour is traced, and the bitmap id from the lookup is still used.
    if (!code.known) TraceWrite(scope, L"Color Type = unknown\n");
    m_bitmapId = code.bitmapId;
    return true;
}

CMainFrame2::CMainFrame2(const PackagePopupSetup& setup, std::wstring siteNumber,
                         std::wstring addressPattern)
    : CMainFrameBase(setup, kSecondPopupTemplate, PackagePopupVersion::kSecond),
      m_siteNumber(std::move(siteNumber)),
      m_addressPattern(std::move(addressPattern)) {}

BOOL CMainFrame2::OnInitDialog() {
    // The shop button is fetched before the base setup, so the handle is ready for any later
    // EnableButtons.
    m_openShop = GetDlgItem(Window(), kOpenShop);
    CMainFrameBase::OnInitDialog();
    // The base may have ended the pop-up already; the shop button's text is still required.
    if (!SetControlText(kOpenShop, package_text::kOpenShop)) OnCancel();
    return TRUE;
}

bool CMainFrame2::SelectInkInfo() {
    TraceScope scope(L"CMainFrame2::SelectInkInfo");
    std::wstring colour;
    if (!ReadInkColour(&colour)) return false;
    const InkColourCode code = LookUpInkColour(colour);
    if (!code.known) TraceWrite(scope, L"Color Type = unknown\n");
    TraceWrite(scope, L"iInkCartridge = %d\n", code.colourIndex);
    // The fallback picture and an empty ink text stand unless the table supplies a row.
    m_bitmapId = kFallbackInkBitmap;
    m_inkText.clear();
    HINSTANCE resources = m_setup.resources;
    HRSRC found =
        FindResourceW(resources, MAKEINTRESOURCEW(kInkPictureTable), MAKEINTRESOURCEW(10));
    // A table that is missing, won't load or won't lock fails the setup, so the pop-up ends as not
    // shown.
    if (found == nullptr) {
        TraceWrite(scope, L"FindResource : failed\n");
        return false;
    }
    HGLOBAL loaded = LoadResource(resources, found);
    if (loaded == nullptr) {
        TraceWrite(scope, L"LoadResource : failed\n");
        return false;
    }
    const void* table = LockResource(loaded);
    if (table == nullptr) {
        TraceWrite(scope, L"LockResource : failed\n");
        return false;
    }
    // The walk ends with the table's bytes even when its end row is missing.
    const std::optional<InkPictureChoice> choice =
        FindInkPicture(table, SizeofResource(resources, found), code.colourIndex);
    if (!choice) {
        TraceWrite(scope, L"Target info not found !!\n");
        // Without any choice the pop-up still shows, with the fallback picture.
        return true;
    }
    TraceWrite(scope, choice->found ? L"Target info found !!\n" : L"Target info not found !!\n");
    // A choice whose found flag is false still supplies its row; it is only traced as not found.
    m_bitmapId = choice->row.bitmapId;
    m_inkText = LoadResourceString(resources, choice->row.stringId);
    return true;
}

void CMainFrame2::EnableButtons(bool enable) {
    // The second version prints for a second low state too: only a cartridge that ran out stays
    // off, as in the base.
    CMainFrameBase::EnableButtons(enable);
    // The shop button follows enable alone and does not depend on the ink level.
    EnableWindow(m_openShop, enable ? TRUE : FALSE);
}

void CMainFrame2::OnCommand(int id) {
    if (id == kOpenShop) {
        OnOpenUrl();
        return;
    }
    CMainFrameBase::OnCommand(id);
}

void CMainFrame2::OnOpenUrl() {
    TraceScope scope(L"CMainFrame2::OnOpenUrl");
    // The address is filled from the pattern, the model, the ink text and the site number, all
    // fixed at setup.
    const std::wstring address =
        FillShopAddress(m_addressPattern, m_setup.request.modelId, m_inkText, m_siteNumber);
    TraceWrite(scope, L"URL = %ls\n", address.c_str());
    const INT_PTR result = CurrentShellActions().OpenAddress(Window(), address);
    // A result of 32 or less is treated as failure; it is traced, and the pop-up stays open.
    if (result <= 32) TraceWrite(scope, L"Open failed : Error = %d\n", static_cast<int>(result));
}

}  // namespace zel
