// The cartridge information dialog (template 106): for each of the six ink positions the
// cartridge's icon, manufacturing date, name, type and whether it is genuine, asked from the
// printer when the dialog opens.
#pragma once

#include <windows.h>

#include "cartridge/cartridge_ink_requests.h"
#include "window/cartridge_info_launcher.h"
#include "window/dialog_base.h"

namespace zel {

class CInkInfoDlg : public CDialogBase {
  public:
    explicit CInkInfoDlg(const CartridgeInfoRequest& request);
    ~CInkInfoDlg() override;

    INT_PTR DoModal();
    // Once per opening: later calls do nothing.
    void SetInkIcon(const std::array<int, 6>& inkCodes);

  protected:
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void OnInitDialog();
    void OnReplies();
    void FillRow(int position, const CartridgeInfoRecord& record);
    void FailRow(int position);
    void SetCell(int control, const std::wstring& text);
    std::wstring Text(UINT id) const;
    void Close();
    void WaitForReader();
    static DWORD WINAPI ReaderThread(LPVOID self);

    CartridgeInfoRequest m_request;
    HINSTANCE m_resources;
    bool m_iconsSet = false;
    HICON m_icons[6] = {};
    HANDLE m_reader = nullptr;
    HANDLE m_cancelReader = nullptr;  // set when the dialog closes before the printer answered
    int m_readResult = -1;
    CartridgeRequestResult m_result;
};

// Makes the status window's cartridge button open this dialog.
void InstallCartridgeInfoDialog();

}  // namespace zel
