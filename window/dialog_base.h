// The base of the library's dialogs: a template from the resource library, run either modeless
// with a message loop of its own (the status window, and the dialogs it opens while it runs) or
// modal. The shared dialog procedure ties the window to its object, fixes the font of old
// templates on double-byte systems and centres the dialog.
#pragma once

#include <windows.h>

namespace zel {

// The resource library PrStartView loaded: used by a dialog created without a module of its own.
void SetProcessResourceInstance(HINSTANCE module);
HINSTANCE ProcessResourceInstance();

class CDialogBase {
  public:
    CDialogBase(HINSTANCE resources, HWND owner, WORD templateId);
    virtual ~CDialogBase();
    CDialogBase(const CDialogBase&) = delete;
    CDialogBase& operator=(const CDialogBase&) = delete;

    // Creates the dialog and runs its own loop until WM_QUIT, a GetMessageW failure or
    // EndModeless; then destroys the window. Answers the WM_QUIT code (or EndModeless's), -1
    // when the dialog cannot be created. A dialog whose owner belongs to this thread runs inside
    // the owner's loop: a WM_QUIT reaching it is meant for that loop, so it is posted again
    // after this dialog ends instead of being swallowed.
    virtual INT_PTR RunModeless();
    // DialogBoxParamW: the answer of EndDialog, -1 when the dialog cannot be created.
    INT_PTR RunModal();
    // Ends a modeless run with this answer once the current message is handled.
    void EndModeless(INT_PTR result);
    // EndModeless was asked for in this run.
    bool EndRequested() const { return m_endRequested; }

    HWND Window() const { return m_hWnd; }
    HINSTANCE Resources() const { return m_hResources; }
    WORD TemplateId() const { return m_templateId; }

  protected:
    // Every message after WM_INITDIALOG (and WM_INITDIALOG itself, after the base's work).
    virtual INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Called with the new window before anything else at WM_INITDIALOG.
    virtual void OnAttach(HWND) {}
    // Offered every message of the modeless loop first; true when it was handled.
    virtual bool PreTranslateMessage(MSG*) { return false; }

  private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HINSTANCE TemplateModule() const;
    bool OwnerOnThisThread() const;
    void FixDoubleByteFont();
    void CentreOnScreen();

    HWND m_hWnd = nullptr;
    HINSTANCE m_hResources = nullptr;
    HWND m_hOwner = nullptr;
    WORD m_templateId = 0;
    HFONT m_hDialogFont = nullptr;
    bool m_endRequested = false;
    INT_PTR m_endResult = 0;
};

}  // namespace zel
