// PrIconInstall: the driver's request to give its printers their tray icons.
#include "api/exports.h"
#include "api/export_boundary.h"
#include "api/start_calling_icon.h"
#include "api/export_text.h"
#include "foundation/lookup_scope.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"
#include "prefs/icon_install_lock.h"

namespace zel {
namespace {

int IconInstall(const std::wstring& printerOption, const std::wstring& driverName,
                const std::wstring& modelId) {
    TraceScope scope(L"PrIconInstall");
    TraceWrite(scope, L"PrIconInstall\n");
    RegistryRedirectScope redirect(kRedirectByDriver, driverName);
    // Installs of several processes (one per driver being set up) run one after another.
    const IconInstallLock lock;
    if (!lock.Acquired()) return 1;
    LookupScope lookups;
    StartCallingIcon(printerOption, driverName, modelId);
    return 1;
}

}  // namespace
}  // namespace zel

extern "C" int WINAPI PrIconInstall(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName, LPCWSTR lpszModelID) {
    return zel::AtExportBoundary(1, [&] {
        return zel::IconInstall(zel::ExportText(lpszPrnName), zel::ExportText(lpszDrvName),
                                zel::ExportText(lpszModelID));
    });
}
