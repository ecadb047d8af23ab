// Exports that fill the user's key of a printer.
#include <windows.h>

#include <new>
#include <string>

#include "api/base_info.h"
#include "api/exports.h"
#include "api/export_boundary.h"
#include "api/export_text.h"
#include "foundation/driver_data_file.h"
#include "foundation/lookup_scope.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_redirect.h"
#include "foundation/status_store.h"
#include "foundation/trace.h"

namespace {

int SetRegDefaults(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName, LPCWSTR modelId,
                   LPCWSTR dataFileName) {
    using namespace zel;
    TraceScope scope(L"PrSetRegDefaultValue");
    const std::wstring printer = ExportText(printerName);
    const std::wstring driver = ExportText(driverName);
    const std::wstring port = ExportText(portName);
    const std::wstring model = ExportText(modelId);
    std::wstring dataFile = ExportText(dataFileName);
    // Machine reads of this call go to the driver's install-data helper, let go on return. Called
    // back by the printer library during another export's call for the same driver, this changes
    // nothing, and the holder that call is filling is left alone (CBaseInfo).
    RegistryRedirectScope redirect(kRedirectByDriver, driver);
    LookupScope lookups;
    if (dataFile.empty() && !model.empty()) {
        dataFile = GetProfilePath(driver, model, printer).value_or(std::wstring());
    }
    if (BaseInfo().SetPrinterInformation(printer, driver, port, model, dataFile, L"") < 0) {
        return 1;
    }
    std::wstring keyPath;
    if (!FindMonitoredPrinterKey(printer, port, &keyPath)) return 1;
    if (dataFile.empty()) return 1;
    const int result = SetRegDefaultValue(dataFile, model, keyPath);
    TraceWrite(scope, L"result = %d\n", result);
    return result;
}

}  // namespace

extern "C" int WINAPI PrSetRegDefaultValue(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName,
                                           LPCWSTR lpszPortName, LPCWSTR lpszModelID,
                                           LPCWSTR lpszDatFileName) {
    return zel::AtExportBoundary(1, [&] {
        return SetRegDefaults(lpszPrnName, lpszDrvName, lpszPortName, lpszModelID, lpszDatFileName);
    });
}
