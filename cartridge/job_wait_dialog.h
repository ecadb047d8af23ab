// The dialogs a held print job waits on: the scrape reduction alert and double-sided printing.
// Each takes over the progress meter's notices while it is open and answers whether the job goes
// on (1), is stopped (2), or the wait ended without a decision (16).
#pragma once

#include <windows.h>

#include <string>

#include "window/dialog_base.h"
#include "window/progress_meter_interface.h"
#include "window/window_modules.h"

namespace zel {

// Wait reasons these dialogs answer.
constexpr DWORD kWaitReasonDoubleSidedFirst = 0x2;
constexpr DWORD kWaitReasonDoubleSidedSecond = 0x4;
constexpr DWORD kWaitReasonScrape = 0x100;

class CJobWaitDialog : public CDialogBase {
  public:
    CJobWaitDialog(const WindowModules& modules, HWND owner, WORD templateId);

    // 1 without a meter, a name or a job; otherwise the dialog's answer.
    virtual int DoModal(DWORD waitReason, ProgressMeterInterface* meter, int nameKind,
                        const std::wstring& name, DWORD jobId);

  protected:
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void EndWith(int result);
    // Takes over the meter's notices; false when the job no longer waits (the dialog then ended
    // with 1).
    virtual bool OnInitDialog();
    virtual void OnProgressIFStatus() = 0;
    virtual void OnProgressIFWait(WPARAM wParam, LPARAM lParam) = 0;
    virtual void OnCommand(UINT id) = 0;

    WindowModules m_modules;
    HWND m_owner;
    DWORD m_waitReason = 0;
    ProgressMeterInterface* m_meter = nullptr;
    DWORD m_jobId = 0;
    HWND m_noticeWindow = nullptr;
    bool m_meterTaken = false;
};

class CScrapeDlg : public CJobWaitDialog {
  public:
    CScrapeDlg(const WindowModules& modules, HWND owner);

  protected:
    bool OnInitDialog() override;
    void OnProgressIFStatus() override;
    void OnProgressIFWait(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(UINT id) override;

  private:
    void SetCtrlMessageFy06();
};

class CDoubleSidesDlg : public CJobWaitDialog {
  public:
    CDoubleSidesDlg(const WindowModules& modules, HWND owner);
    ~CDoubleSidesDlg() override;

    // The window that shows the text: the template's control, or the right-to-left one made
    // in its place.
    HWND TextWindow() const { return m_textWindow; }

  protected:
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnInitDialog() override;
    void EndWith(int result) override;
    void OnProgressIFStatus() override;
    void OnProgressIFWait(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(UINT id) override;

  private:
    void PlaceAtOwner();
    void JudgeRtlRightReading();
    void SetText();

    HMODULE m_richEdit = nullptr;
    HWND m_textWindow = nullptr;
    HBITMAP m_picture = nullptr;
    bool m_toldOwner = false;
    bool m_placed = false;  // placed at the status window's corner
};

// True when the text holds characters of a right-to-left script.
bool HasRightToLeftText(const std::wstring& text);

}  // namespace zel
