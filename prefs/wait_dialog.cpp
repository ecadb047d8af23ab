/*
 * Switches monitoring of shared printers inside a modal wait dialog, or without any window when
 * the resource library has no dialog template. On WM_INITDIALOG the dialog sets its title and
 * message and arms a short start timer. When that timer fires, SetSAgentEx runs the bound agent
 * control or starts the setup program, giving each the dialog's window to report to, and a
 * time-out timer then waits for a done message. Finish ends the dialog and kills whichever timer
 * m_nTimer holds; m_nTimer holds at most one timer at a time.
 */
#include "prefs/wait_dialog.h"

#include <cstdint>
#include <optional>

#include "foundation/program_start.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/text_direction.h"
#include "foundation/trace.h"
#include "prefs/bdapi_setup_command.h"

namespace zel {
namespace {

constexpr UINT kDefaultTimeoutMs = 10000;
// The value is shared by every dialog in the process and is changed only through
// SetWaitDialogTimeoutForTests.
UINT g_timeoutMs = kDefaultTimeoutMs;

HINSTANCE LoadResourceLibrary(const std::wstring& path) {
    if (path.empty()) return nullptr;
    // These flags map the file for its resources only, so no code in it runs.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    // Older systems know only the plain data-file form.
    if (module == nullptr) module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // The result is null for an empty path or when both loads fail; HasTemplate is then false.
    return module;
}

// HKLM "Software\KAVRO\BDAPIInfo" "InstallDir", read from the machine's own registry.
std::wstring SetupInstallFolder() {
    RegistryKey info(HKEY_LOCAL_MACHINE, layout::kBdApiInfoKey, false, KEY_READ);
    // The key is opened with KEY_READ. An absent key or value gives an empty folder.
    return info.IsOpen() ? info.QueryString(L"InstallDir", L"") : std::wstring();
}

void ReadRightToLeftIfNeeded(HWND window, const std::wstring& text) {
    if (window == nullptr || !HasRightToLeftCharacter(text)) return;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // The right-to-left reading and right-alignment bits are added to the existing extended style,
    // so all other bits are kept.
    SetWindowLongPtrW(window, GWL_EXSTYLE, style | WS_EX_RTLREADING | WS_EX_RIGHT);
}

}  // namespace

void SetWaitDialogTimeoutForTests(UINT milliseconds) {
    // Zero puts back the default, so a time-out of zero can never be set.
    g_timeoutMs = milliseconds == 0 ? kDefaultTimeoutMs : milliseconds;
}

CWaitDlg::CWaitDlg(const std::wstring& driverName, const std::wstring& printerName,
                   const std::wstring& resourceLibraryPath, HWND owner)
    : CDialogBase(LoadResourceLibrary(resourceLibraryPath), owner, kTemplateId),
      m_strDriverName(driverName),
      m_strPrinterName(printerName) {
    // The handle kept here is the one the destructor frees.
    m_hResourceLibrary = Resources();
    // Whether this binding succeeds decides, in SetSAgentEx, between the agent and the setup
    // program.
    m_agent.Bind(driverName, printerName);
}

CWaitDlg::~CWaitDlg() {
    if (m_hResourceLibrary != nullptr) FreeLibrary(m_hResourceLibrary);
}

bool CWaitDlg::HasTemplate() const {
    // The check looks for a dialog-type resource with the template id, and it is false when there
    // is no library.
    return m_hResourceLibrary != nullptr &&
           FindResourceW(m_hResourceLibrary, MAKEINTRESOURCEW(kTemplateId),
                         MAKEINTRESOURCEW(5) /* RT_DIALOG */) != nullptr;
}

std::wstring CWaitDlg::LoadText(UINT id) const {
    const wchar_t* text = nullptr;
    // With a buffer length of 0, LoadStringW stores a read-only pointer into the resource itself
    // and returns the length. That text is not null-terminated, so it is copied with its length.
    const int length = m_hResourceLibrary != nullptr
                           ? LoadStringW(m_hResourceLibrary, id, reinterpret_cast<LPWSTR>(&text), 0)
                           : 0;
    return length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
}

int CWaitDlg::StartSetupProgram(int mode) {
    TraceScope scope(L"CWaitDlg::StartSetupProgram");
    const std::optional<std::wstring> program = BdApiSetupProgramPath(SetupInstallFolder());
    if (!program) {
        TraceWrite(scope, L"Error : no setup program\n");
        return 0;
    }
    const std::optional<std::wstring> commandLine = BdApiSetupCommandLine(
        *program, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(Window())), mode);
    if (!commandLine) return 0;
    return StartProgram(*commandLine) ? 1 : 0;
}

int CWaitDlg::SetSAgentEx(int mode) {
    TraceScope scope(L"CWaitDlg::SetSAgentEx");
    int result = 0;
    if (m_agent.IsBound()) {
        // Modes map as follows: 0 uninstalls, 1 installs and starts, and any other value, for
        // example 2, only installs. The setup program gets the mode unchanged.
        const int operation = mode == 0   ? SAgentControl::kUninstall
                              : mode == 1 ? SAgentControl::kInstallAndStart
                                          : SAgentControl::kInstall;
        // Without a window the operation has run by the time Run returns: nothing is pending.
        result = m_agent.Run(operation, Window(), kAgentControlDoneMessage) == 0 ? 1 : 0;
    } else {
        result = StartSetupProgram(mode);
    }
    TraceWrite(scope, L"mode = %d, result = %d\n", mode, result);
    // Result() reads this value after DoModal returns.
    m_iResult = result;
    return result;
}

INT_PTR CWaitDlg::DoModal(int mode) {
    m_iMode = mode;
    // The result is reset, so a dialog that ends before the start timer fires reports 0. Without a
    // template, nothing runs and -1 is returned.
    m_iResult = 0;
    if (!HasTemplate()) return -1;
    return RunModal();
}

void CWaitDlg::OnInitDialog() {
    HWND dialog = Window();
    // The work must report back or time out: the dialog cannot be closed or minimised meanwhile.
    if (HMENU system = GetSystemMenu(dialog, FALSE)) {
        // Close is disabled and grayed, while minimise is only grayed. A WM_CLOSE that still
        // arrives ends the dialog with IDCANCEL below.
        EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
        EnableMenuItem(system, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
    }
    SetWindowLongPtrW(dialog, GWL_STYLE, GetWindowLongPtrW(dialog, GWL_STYLE) & ~WS_MINIMIZEBOX);
    const std::wstring title = LoadText(kTitleTextId);
    if (!title.empty()) {
        SetWindowTextW(dialog, title.c_str());
        ReadRightToLeftIfNeeded(dialog, title);
    }
    const std::wstring message = LoadText(kMessageTextId);
    if (!message.empty()) {
        SetDlgItemTextW(dialog, kMessageControl, message.c_str());
        ReadRightToLeftIfNeeded(GetDlgItem(dialog, kMessageControl), message);
    }
    // The switch starts once the dialog is up, so that its window can be told back.
    m_bPending = true;
    m_nTimer = SetTimer(dialog, kStartTimer, kStartDelayMs, nullptr);
}

void CWaitDlg::OnTimer(UINT_PTR timer) {
    // A WM_TIMER already queued can arrive after KillTimer. The cleared m_bPending flag makes sure
    // the switch starts only once.
    if (timer == kStartTimer && m_bPending) {
        KillTimer(Window(), kStartTimer);
        m_nTimer = 0;
        m_bPending = false;
        // Only a started switch waits for the time-out; a failed start ends the dialog at once
        // with IDABORT.
        if (SetSAgentEx(m_iMode) == 1) {
            m_nTimer = SetTimer(Window(), kTimeoutTimer, g_timeoutMs, nullptr);
        } else {
            Finish(IDABORT);
        }
    } else if (timer == kTimeoutTimer) {
        // The time-out ends the dialog with IDCANCEL even if the work is still running.
        Finish(IDCANCEL);
    }
}

void CWaitDlg::Finish(INT_PTR endCode) {
    if (m_nTimer != 0) KillTimer(Window(), m_nTimer);
    m_nTimer = 0;
    EndDialog(Window(), endCode);
}

INT_PTR CWaitDlg::WindowProc(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: OnInitDialog(); return TRUE;
        case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return TRUE;
        case kBdApiSetupDoneMessage:      // OnBDAPISetupMessage
        case kAgentControlDoneMessage:    // OnAgentControlMessage
            if (m_bPending) return TRUE;  // nothing was started yet: not ours
            Finish(IDOK);
            return TRUE;
        case WM_CLOSE: Finish(IDCANCEL); return TRUE;
        case WM_DESTROY:
            // This catches a dialog destroyed without going through Finish. Returning FALSE leaves
            // the rest of the handling to the default.
            if (m_nTimer != 0) KillTimer(Window(), m_nTimer);
            m_nTimer = 0;
            return FALSE;
        default: return FALSE;
    }
}

bool SwitchSharedMonitoring(const std::wstring& driverName, const std::wstring& printerName,
                            const std::wstring& resourceLibraryPath, HWND owner, bool switchOn) {
    TraceScope scope(L"SwitchSharedMonitoring");
    // The dialog object is made even without a template, because the windowless path uses its
    // agent binding.
    CWaitDlg dialog(driverName, printerName, resourceLibraryPath, owner);
    const int mode = switchOn ? 1 : 0;
    if (dialog.HasTemplate()) {
        // DoModal's answer is not used; Result() decides instead. A time-out after a successful
        // start, with IDCANCEL and m_iResult 1, still returns true.
        dialog.DoModal(mode);
        return dialog.Result() == 1;
    }
    // Without a template, the switch runs at once, and its own result is the answer.
    return dialog.SetSAgentEx(mode) == 1;
}

}  // namespace zel
