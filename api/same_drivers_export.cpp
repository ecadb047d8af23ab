// PrMeridSameDrvs: the ink-order program, started from its menu, is started again for every
// printer of the same driver. Always answers 1.
#include "api/export_boundary.h"
#include "api/export_text.h"
#include "api/exports.h"
#include "foundation/lookup_scope.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"
#include "inksupply/same_drivers.h"

extern "C" int WINAPI PrMeridSameDrvs(LPCWSTR lpszDrvName, LPCWSTR lpszModelID, LPCWSTR lpszMode) {
    return zel::AtExportBoundary(1, [&] {
        zel::TraceScope scope(L"PrMeridSameDrvs");
        const std::wstring driverName = zel::ExportText(lpszDrvName);
        zel::RegistryRedirectScope redirect(zel::kRedirectByDriver, driverName);
        zel::LookupScope lookups;
        zel::ExecuteInkOrderWithSameDrivers(driverName, zel::ExportText(lpszModelID),
                                            zel::ExportText(lpszMode));
        return 1;
    });
}
