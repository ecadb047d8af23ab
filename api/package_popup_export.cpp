// PrPackagePopUp: the shop's ink package pop-up for one ink of one printer, shown until the user
// closes it. Always answers 1; what went wrong is in the trace.
#include "api/export_boundary.h"
#include "api/export_text.h"
#include "api/exports.h"
#include "foundation/lookup_scope.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"
#include "inksupply/package_popup.h"

extern "C" int WINAPI PrPackagePopUp(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName, LPCWSTR lpszPortName,
                                     LPCWSTR lpszModelID, LPCWSTR lpszInkNo,
                                     LPCWSTR lpszInkStatus) {
    return zel::AtExportBoundary(1, [&] {
        zel::TraceScope scope(L"PrPackagePopUp");
        zel::PackagePopupRequest request;
        request.printerName = zel::ExportText(lpszPrnName);
        request.driverName = zel::ExportText(lpszDrvName);
        request.portName = zel::ExportText(lpszPortName);
        request.modelId = zel::ExportText(lpszModelID);
        request.inkNumber = zel::ExportText(lpszInkNo);
        request.inkStatus = zel::ExportText(lpszInkStatus);
        zel::RegistryRedirectScope redirect(zel::kRedirectByDriver, request.driverName);
        zel::LookupScope lookups;
        zel::CallPackagePopUp(request);
        return 1;
    });
}
