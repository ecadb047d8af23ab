// The monitoring preferences of a model that takes part in the ink shop's services (template
// 101): everything of the base page and up to three more switches, each shown only where its
// service is set up for the driver: automatic ink-order notices (31036), the shop's promotion
// banner (31037) and the ink package pop-ups (31038).
#pragma once

#include <windows.h>

#include "prefs/preferences_dialog.h"

namespace zel {

namespace promotion_control {
constexpr int kOrderCheck = 31036;
constexpr int kBannerCheck = 31037;
constexpr int kPackageCheck = 31038;
}  // namespace promotion_control

class CZelEnvDlg2 : public CZelEnvDlg {
  public:
    static constexpr WORD kTemplateId = 101;
    static constexpr UINT kBannerText = 250;
    static constexpr UINT kPackageText = 260;

    CZelEnvDlg2();
    bool GetFromReg() override;
    bool SetToReg() override;
    ~CZelEnvDlg2() override;
    void Initialize(const PreferenceNames& names) override;
    void ExchangeChecks(bool save) override;

  protected:
    WORD TemplateId() const override { return kTemplateId; }
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void SetUpPromotionChecks();
    std::wstring IoUrlKeyPath() const;
    bool IoUrlKeyExists() const;
    DWORD MachineEnablePopup() const;

    bool m_orderCheckHidden = false;
    bool m_bannerCheckHidden = false;
    bool m_bannerCheckEnabled = false;
    DWORD m_ioEnablePopup = 0;
    DWORD m_getBanner = 0;
    bool m_noPackageCheck = true;
    DWORD m_envCheck = 1;
};

}  // namespace zel
