// The ink order notice (template 140), shown by the ink-order program through PrMeridoPopUp:
// the cartridges to buy with their meters, where to buy, remind me later and cancel.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "inksupply/ink_order_decision.h"
#include "inksupply/ink_order_message.h"
#include "window/dialog_base.h"
#include "window/level_bar.h"

namespace zel {

struct InkOrderRequest {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring portName;
    std::wstring modelId;
    std::wstring printerKey;  // the printer's key under HKEY_CURRENT_USER
    int orderType = 0;        // 3 to 7
    std::wstring inkLeft;     // two characters per ink; empty for the menu
    std::wstring shopUrl;
    std::wstring inkTankType;
    std::wstring colourCodes;
    std::wstring inkCodes;
};

// Everything the notice shows, gathered once before it opens.
class CInkOrderInfo {
  public:
    // False when the request lacks a name, the order type or the shop address.
    bool ReBuildOrderInfo(const InkOrderRequest& request, HMODULE resources,
                          const std::wstring& dataFile);

    // The message for the dialog's controls (whether it shows each number label).
    std::wstring GetMainMessage(const std::array<bool, 6>& numberShown) const;

    const InkOrderRequest& Request() const { return m_request; }
    const InkOrderThresholds& Thresholds() const { return m_thresholds; }
    const std::vector<uint8_t>& Remaining() const { return m_remaining; }
    const std::array<int, 6>& InkCodes() const { return m_inkCodes; }
    const std::vector<NoticeCartridge>& Cartridges() const { return m_cartridges; }
    bool ShutOffLayout() const { return m_shutOff; }
    const std::wstring& DataFile() const { return m_dataFile; }
    const std::wstring& BuyButtonText() const { return m_buyButton; }
    const std::wstring& LaterButtonText() const { return m_laterButton; }
    const std::wstring& CancelButtonText() const { return m_cancelButton; }
    unsigned ThresholdShown() const;

  private:
    InkOrderRequest m_request;
    HMODULE m_resources = nullptr;
    std::wstring m_dataFile;
    InkOrderThresholds m_thresholds;
    std::vector<uint8_t> m_remaining;
    std::array<int, 6> m_notifyCodes{};
    std::array<int, 6> m_inkCodes{};
    std::vector<NoticeCartridge> m_cartridges;
    std::wstring m_buyButton;    // Custom_BtnWhereToBuy, else 31299 (its face)
    std::wstring m_buyInText;    // Custom_BtnWhereToBuy, else 31081 (in the message)
    std::wstring m_laterButton;  // Custom_BtnRemindMeLater (its face)
    std::wstring m_laterInText;  // Custom_BtnRemindMeLater, else 31082 (in the message)
    std::wstring m_cancelButton;
    std::array<std::wstring, 5> m_customMessages;  // menu, 20, 10, 05, 00
    int m_style = 0;
    bool m_shutOff = false;
};

class CInkOrderDialog : public CDialogBase {
  public:
    static constexpr WORD kTemplateId = 140;
    static constexpr int kShutOffText = 31000;
    static constexpr int kMainMessage = 31001;
    static constexpr int kNormalFrame = 31002;
    static constexpr int kNormalText1 = 31003;
    static constexpr int kNormalText2 = 31004;
    static constexpr int kShutOffMeter = 31005;
    static constexpr int kFirstMeter = 31012;
    static constexpr int kWhereToBuy = 31020;
    static constexpr int kRemindMeLater = 31021;
    static constexpr int kCancelButton = 31023;
    static constexpr int kAutomaticNotices = 31036;
    static constexpr int kPicture = 31083;
    static constexpr int kTitle = 31084;
    static constexpr int kFirstNameLabel = 31450;
    static constexpr int kFirstNumberLabel = 31470;
    static constexpr COLORREF kBuyFace = RGB(255, 204, 0);

    CInkOrderDialog(HMODULE resources, HMODULE bitmaps, const CInkOrderInfo& info);
    ~CInkOrderDialog() override;

    // IDCANCEL after remind me later or cancel; -1 when the template is missing.
    INT_PTR DoModal() { return RunModal(); }

  protected:
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void OnInitDialog();
    void ShowMeters();
    void OnWhereToBuy();
    void OnRemindMeLater();
    void OnCancel();
    void SaveAutomaticNotices();
    void Finish();
    bool DrawBuyButton(const DRAWITEMSTRUCT& item);

    HMODULE m_resources;
    HMODULE m_bitmaps;
    const CInkOrderInfo& m_info;
    std::array<std::unique_ptr<CLevelBar>, 6> m_meters;
    HFONT m_boldFont = nullptr;
    HFONT m_titleFont = nullptr;
    HBITMAP m_picture = nullptr;
};

// Loads the resource library and runs the notice: 2 when it cannot be loaded or the notice
// cannot be made, else the dialog's answer.
class CInkOrderDlgCall {
  public:
    static INT_PTR DoModal(const std::wstring& resourceLibrary, const std::wstring& bitmapLibrary,
                           const std::wstring& dataFile, const InkOrderRequest& request);
};

INT_PTR ExpInkOrderDoModal(HMODULE resources, const std::wstring& bitmapLibrary,
                           const std::wstring& dataFile, const InkOrderRequest& request);

}  // namespace zel
