// The shop's ink package pop-up for one ink of one printer: the cartridge's picture, a button
// that prints it (to take to a shop), a check box that stops further pop-ups for the ink, and in
// the second version a button that opens the shop's page for the cartridge. Runs modeless with
// its own message loop on the library's dialog base.
#pragma once

#include <windows.h>

#include <string>

#include "inksupply/package_popup_rules.h"
#include "window/dialog_base.h"

namespace zel {

// The six texts PrPackagePopUp is given.
struct PackagePopupRequest {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring portName;
    std::wstring modelId;
    std::wstring inkNumber;  // as given, e.g. "03"
    std::wstring inkStatus;  // "L" low, "LH" a second low state, anything else run out
};

namespace package_control {
constexpr int kPrint = 31141;
constexpr int kClose = 31142;
constexpr int kPicture = 31143;
constexpr int kDoNotShow = 31144;
constexpr int kOpenShop = 31145;
}  // namespace package_control

namespace package_text {
constexpr UINT kTitle = 31131;
constexpr UINT kPrint = 31132;
constexpr UINT kClose = 31133;
constexpr UINT kDoNotShow = 31134;
constexpr UINT kConfirmMessage = 31135;
constexpr UINT kConfirmCancel = 31136;
constexpr UINT kConfirmPrint = 31137;
constexpr UINT kOpenShop = 31138;
constexpr UINT kShopAddress = 31139;
}  // namespace package_text

constexpr WORD kFirstPopupTemplate = 120;
constexpr WORD kConfirmTemplate = 121;
constexpr WORD kSecondPopupTemplate = 129;
constexpr WORD kInkPictureTable = 31190;

// What the pop-up shows and where it keeps the user's choice.
struct PackagePopupSetup {
    PackagePopupRequest request;
    std::wstring printerKey;  // the printer's key under HKEY_CURRENT_USER
    HINSTANCE resources = nullptr;
    HINSTANCE bitmaps = nullptr;
};

class CMainFrameBase : public CDialogBase {
  public:
    static constexpr INT_PTR kClosed = 1;
    static constexpr INT_PTR kNotShown = 2;

    CMainFrameBase(const PackagePopupSetup& setup, WORD templateId, PackagePopupVersion version);
    ~CMainFrameBase() override;

    // Until the pop-up closes: 1 after its buttons, 2 when it could not be filled.
    INT_PTR Run() { return RunModeless(); }

    const std::wstring& Level() const { return m_level; }
    WORD BitmapId() const { return m_bitmapId; }

  protected:
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnAttach(HWND window) override;

    virtual BOOL OnInitDialog();
    // Finds the ink's picture (and in the second version its shop name); false ends the pop-up.
    virtual bool SelectInkInfo() = 0;
    // Any of the closing buttons: the check box's choice is kept, then the pop-up ends with 1.
    virtual void OnOk();
    // A pop-up that cannot be filled ends with 2.
    virtual void OnCancel();
    virtual void OnDrawItem(const DRAWITEMSTRUCT& item);
    virtual void OnPrintImage();
    virtual void EnableButtons(bool enable);
    virtual void OnCommand(int id);

    // Prints the picture through the picture printer: at its screen size, centred in an area of
    // 80 mm by 100 mm at the page's top-left corner.
    void OnPrintImageType1_2();
    bool SetControlText(int control, UINT textId);
    // The ink's key: "<printer key>\IC_JP\PopupInk<ink number>".
    std::wstring InkKeyPath() const;
    // The ink's "Color" ("BK" when missing); false when its key does not open.
    bool ReadInkColour(std::wstring* colour) const;

    PackagePopupSetup m_setup;
    std::wstring m_level;
    std::wstring m_title;
    WORD m_bitmapId = 0;
    POINT m_drawOffset{};
    HWND m_print = nullptr;
    HWND m_close = nullptr;
    HWND m_picture = nullptr;
    HWND m_doNotShow = nullptr;
};

// The first version (template 120): the picture by the colour code alone.
class CMainFrame : public CMainFrameBase {
  public:
    explicit CMainFrame(const PackagePopupSetup& setup);

  protected:
    bool SelectInkInfo() override;
};

// The second version (template 129): the picture and the shop's ink name from the resource
// library's picture table, and the shop's page for the cartridge.
class CMainFrame2 : public CMainFrameBase {
  public:
    CMainFrame2(const PackagePopupSetup& setup, std::wstring siteNumber,
                std::wstring addressPattern);

    const std::wstring& InkText() const { return m_inkText; }

  protected:
    BOOL OnInitDialog() override;
    bool SelectInkInfo() override;
    void EnableButtons(bool enable) override;
    void OnCommand(int id) override;
    void OnOpenUrl();

  private:
    std::wstring m_siteNumber;
    std::wstring m_addressPattern;
    std::wstring m_inkText;
    HWND m_openShop = nullptr;
};

}  // namespace zel
