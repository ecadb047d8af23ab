/*
 * Runs dialogs built from a resource template on top of the Windows dialog manager. RunModeless
 * pumps its own loop until EndModeless or WM_QUIT, while RunModal leaves the loop to
 * DialogBoxParamW. Both pass the object as the creation parameter. DialogProc stores it in
 * DWLP_USER at WM_INITDIALOG, fixes the font, centres the window, and forwards every message to
 * WindowProc. m_hWnd is cleared at WM_NCDESTROY and after each run. A replacement font belongs to
 * the object until WM_DESTROY or destruction. A process-wide module serves dialogs given none.
 */
#include "window/dialog_base.h"

#include <cwchar>

namespace zel {
namespace {

// Fallback template module, read by every dialog constructed without a module of its own.
HINSTANCE g_processResources = nullptr;

}  // namespace

void SetProcessResourceInstance(HINSTANCE module) { g_processResources = module; }
HINSTANCE ProcessResourceInstance() { return g_processResources; }

CDialogBase::CDialogBase(HINSTANCE resources, HWND owner, WORD templateId)
    : m_hResources(resources), m_hOwner(owner), m_templateId(templateId) {}

// Detaches the object before destroying a live window, so DialogProc no longer reaches an object
// that is being destroyed.
CDialogBase::~CDialogBase() {
    if (m_hWnd != nullptr && IsWindow(m_hWnd)) {
        SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
        DestroyWindow(m_hWnd);
    }
    if (m_hDialogFont != nullptr) DeleteObject(m_hDialogFont);
}

HINSTANCE CDialogBase::TemplateModule() const {
    return m_hResources != nullptr ? m_hResources : g_processResources;
}

bool CDialogBase::OwnerOnThisThread() const {
    return m_hOwner != nullptr && IsWindow(m_hOwner) &&
           GetWindowThreadProcessId(m_hOwner, nullptr) == GetCurrentThreadId();
}

// Returns -1 without touching the owner when there is no module or no template id. The end flags
// are reset so that an earlier EndModeless cannot end this run at once.
INT_PTR CDialogBase::RunModeless() {
    HINSTANCE module = TemplateModule();
    if (module == nullptr || m_templateId == 0) return -1;
    m_endRequested = false;
    m_endResult = 0;
    // The owner is disabled before the dialog can be seen, as a modal dialog's is.
    const bool ownerWasEnabled = m_hOwner != nullptr && IsWindowEnabled(m_hOwner);
    if (ownerWasEnabled) EnableWindow(m_hOwner, FALSE);
    HWND created = CreateDialogParamW(module, MAKEINTRESOURCEW(m_templateId), m_hOwner, DialogProc,
                                      reinterpret_cast<LPARAM>(this));
    if (created == nullptr) {
        // The owner is re-enabled only when this call disabled it.
        if (ownerWasEnabled) EnableWindow(m_hOwner, TRUE);
        return -1;
    }

    INT_PTR result = 0;
    bool quitSeen = false;
    MSG message;
    // Each message is offered to PreTranslateMessage first, then to dialog keyboard handling, then
    // to normal dispatch. A GetMessageW failure ends the loop with 0.
    while (!m_endRequested) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            quitSeen = true;
            result = static_cast<INT_PTR>(message.wParam);
            break;
        }
        if (got == -1) break;
        if (PreTranslateMessage(&message)) continue;
        if (m_hWnd != nullptr && IsDialogMessageW(m_hWnd, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (m_endRequested) result = m_endResult;

    if (ownerWasEnabled) EnableWindow(m_hOwner, TRUE);
    if (m_hWnd != nullptr && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    // The quit belongs to the loop this dialog runs inside; hand it on.
    if (quitSeen && OwnerOnThisThread()) PostQuitMessage(static_cast<int>(result));
    return result;
}

INT_PTR CDialogBase::RunModal() {
    HINSTANCE module = TemplateModule();
    if (module == nullptr || m_templateId == 0) return -1;
    const INT_PTR result = DialogBoxParamW(module, MAKEINTRESOURCEW(m_templateId), m_hOwner,
                                           DialogProc, reinterpret_cast<LPARAM>(this));
    m_hWnd = nullptr;
    return result;
}

// Only sets flags, which the loop checks after the current message returns. The WM_NULL post wakes
// a loop that is blocked in GetMessageW.
void CDialogBase::EndModeless(INT_PTR result) {
    m_endRequested = true;
    m_endResult = result;
    // Wake the loop should it be waiting.
    if (m_hWnd != nullptr) PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

// Acts only on double-byte systems, and only for a template font named MS Sans Serif or Helv. The
// replacement keeps the point size: lfHeight -13 at 96 dpi gives MulDiv(13,72,96) = 10 points,
// which converts back to -MulDiv(10,96,72) = -13.
void CDialogBase::FixDoubleByteFont() {
    if (GetSystemMetrics(SM_DBCSENABLED) == 0) return;
    HFONT current = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    if (current == nullptr || GetObjectW(current, sizeof(logFont), &logFont) == 0) return;
    if (wcscmp(logFont.lfFaceName, L"MS Sans Serif") != 0 &&
        wcscmp(logFont.lfFaceName, L"Helv") != 0) {
        return;
    }
    HGDIOBJ replacement = GetStockObject(DEFAULT_GUI_FONT);
    if (replacement == nullptr) replacement = GetStockObject(SYSTEM_FONT);
    LOGFONTW replacementFont{};
    if (replacement == nullptr ||
        GetObjectW(replacement, sizeof(replacementFont), &replacementFont) == 0) {
        return;
    }
    // Same point size as the template's font.
    HDC screen = GetDC(m_hWnd);
    const int pixelsPerInch = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ReleaseDC(m_hWnd, screen);
    const int points =
        MulDiv(logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight, 72, pixelsPerInch);
    replacementFont.lfHeight = -MulDiv(points, pixelsPerInch, 72);
    HFONT font = CreateFontIndirectW(&replacementFont);
    if (font == nullptr) return;
    // An earlier replacement font is freed first, so a second call does not leak it.
    if (m_hDialogFont != nullptr) DeleteObject(m_hDialogFont);
    m_hDialogFont = font;
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

void CDialogBase::CentreOnScreen() {
    RECT rect{};
    if (!GetWindowRect(m_hWnd, &rect)) return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Uses the primary screen's size. For example, a dialog 300 wide on a screen 1920 wide gets x
    // = 810. A dialog larger than the screen gets a negative position.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK CDialogBase::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CDialogBase* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialogBase*>(lParam);
        if (self == nullptr) return FALSE;
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->m_hWnd = window;
        self->OnAttach(window);
        self->FixDoubleByteFont();
        self->CentreOnScreen();
    } else {
        self = reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(window, DWLP_USER));
        // Before WM_INITDIALOG there is no object: the dialog manager does the default work.
        if (self == nullptr) return FALSE;
    }
    const INT_PTR result = self->WindowProc(message, wParam, lParam);
    // The font is freed only after WindowProc has handled WM_DESTROY. At WM_NCDESTROY, the last
    // message, the pointer is dropped, so no later message reaches the object.
    if (message == WM_DESTROY) {
        if (self->m_hDialogFont != nullptr) {
            DeleteObject(self->m_hDialogFont);
            self->m_hDialogFont = nullptr;
        }
    } else if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
        self->m_hWnd = nullptr;
    }
    return result;
}

}  // namespace zel
