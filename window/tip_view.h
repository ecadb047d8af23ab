// The status window's tip band: the tips on/off button and, while tips are on, a tip with its
// icon and a button for more about it. The band ends at the top of the tip text while tips are
// off. The tips rotate on a timer of the tip text while the band is shown; the ink-low tip joins
// them while an ink runs low; a new job brings the next tip.
#pragma once

#include <string>

#include "window/tip_rotation.h"
#include "window/view_base.h"

namespace zel {

class CTipView : public CViewBase {
  public:
    // The rotation's timer on the tip text.
    static constexpr UINT_PTR kRotationTimer = 1;
    static constexpr UINT kRotationMilliseconds = 3000;

    CTipView() = default;
    ~CTipView() override;

    bool Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) override;
    void End() override;
    bool Enable(bool flag) override;
    bool Show(bool flag) override;
    void GetSize(int* width, int* height) const override;
    void Move(int x, int y) override;
    int SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;

    // Whether the tip, its icon and its help button are offered ("DisplayTips").
    void SetTipsOn(bool on);
    bool TipsOn() const { return m_tipsOn; }
    // Turns tips off when on and on when off, and stores the choice as "DisplayTips" under the
    // printer's key. The caller resizes the window.
    bool ToggleTips();

    void ChangeNextTip();
    // The tip shown and its help string ID (0 when no tip is shown).
    std::wstring CurrentTipText() const;
    UINT CurrentTipHelpId() const;
    const TipRotation& Rotation() const { return m_rotation; }
    bool RotationTimerRunning() const { return m_timerRunning; }

  protected:
    int WantedState(int controlId) const override;

  private:
    static LRESULT CALLBACK TipTextProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnRotationTimer();
    void ShowCurrentTip();
    void LoadTipIcon();
    void StartTimer();
    void StopTimer();
    void DetachTipText();

    std::wstring m_printerKey;
    TipRotation m_rotation;
    bool m_tipsOn = true;
    int m_tipsOffHeight = 0;  // from the band's top to the top of the tip text
    HWND m_tipText = nullptr;
    WNDPROC m_tipTextProc = nullptr;
    bool m_timerRunning = false;
    HICON m_icon = nullptr;
};

}  // namespace zel
