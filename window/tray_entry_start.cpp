#include "window/tray_entry_start.h"

#include <windows.h>

#include "foundation/driver_values.h"
#include "foundation/program_start.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/trace.h"
#include "prefs/entry_icon_dlg_check.h"

namespace zel {
namespace {

// The Run key's value of a printer is a program path with a parameter file: a longer text is
// read cut, which is still "not empty".
constexpr DWORD kRunValueBytes = 1040;

}  // namespace

std::wstring TrayEntryParameterText(const std::wstring& printerName) {
    return L"/TD\n/P" + std::to_wstring(printerName.size()) + L" \"" + printerName + L"\"";
}

bool StartTrayIconEntryIfWanted(const std::wstring& printerKey, const std::wstring& printerName,
                                const std::wstring& portName, const std::wstring& driverName,
                                const std::wstring& modelId) {
    TraceScope scope(L"StartTrayIconEntryIfWanted");
    if (printerKey.empty()) return false;
    RegistryKey key(HKEY_CURRENT_USER, printerKey, false, KEY_READ | KEY_SET_VALUE);
    if (!key.IsOpen() || key.QueryDword(layout::kTrayIconEnable, 0) == 0) return false;

    // The name that stands for the printer: the port when there is no printer name.
    const std::wstring name = printerName.empty() ? portName : printerName;
    if (name.empty()) return false;
    RegistryKey run(HKEY_CURRENT_USER, layout::kRunKey, false, KEY_READ);
    if (run.IsOpen() && !run.QueryString(name, L"", kRunValueBytes).empty()) return false;

    const std::wstring program = GetDriverFilePath(
        layout::kHostProgram, layout::kDefaultHostProgram, driverName, modelId, printerName);
    if (program.empty() || MultiEntryIconDlgCheck(name)) return false;

    const std::optional<std::wstring> file = WriteParameterFile(TrayEntryParameterText(name));
    if (!file) {
        TraceWrite(scope, L"Kick Error Entry icon dialog\n");
        return false;
    }
    if (!StartProgram(L"\"" + program + L"\" /FU \"" + *file + L"\"")) {
        DeleteParameterFile(*file);
        TraceWrite(scope, L"Kick Error Entry icon dialog\n");
        return false;
    }
    return true;
}

}  // namespace zel
