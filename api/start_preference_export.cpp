// PrStartPreference: the monitoring preferences of one printer, run modally in the caller's
// thread.
#include "api/base_info.h"
#include "api/export_boundary.h"
#include "api/export_text.h"
#include "api/exports.h"
#include "foundation/lookup_scope.h"
#include "foundation/monitor_mask.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"
#include "prefs/status_monitor_setting.h"

namespace zel {
namespace {

// Answers 1 when the printer is masked or its information cannot be gathered, else whatever
// StatusMonitorSetting answers.
int StartPreference(const PreferenceNames& given) {
    TraceScope scope(L"PrStartPreference");
    TraceWrite(scope,
               L"PrinterName : %ls, DriverName : %ls, PortName : %ls, ModelID : %ls, "
               L"DatFileName : %ls, ResourceName : %ls\n",
               given.printerName.c_str(), given.driverName.c_str(), given.portName.c_str(),
               given.modelId.c_str(), given.dataFile.c_str(), given.resourceLibrary.c_str());
    // Machine reads go to the driver's install data for as long as the dialog runs.
    RegistryRedirectScope redirect(kRedirectByDriver, given.driverName);
    // The dialog gets the copy with its gaps filled in, while the holder and the trace get the
    // caller's names as given.
    PreferenceNames names = given;
    int filled = -1;
    {
        // This scope covers only the gathering; the dialog below runs under a lookup scope of its
        // own.
        LookupScope lookups;
        filled =
            BaseInfo().SetPrinterInformation(given.printerName, given.driverName, given.portName,
                                             given.modelId, given.dataFile, given.resourceLibrary);
        if (filled >= 0) {
            // Names the caller left out are the ones the holder found.
            if (names.dataFile.empty()) names.dataFile = BaseInfo().ProfileName();
            if (names.resourceLibrary.empty()) names.resourceLibrary = BaseInfo().ResourceName();
        }
    }
    // The mask is checked before the gathering's failure, so a masked printer answers 1 with only
    // the mask message in the trace.
    if (!names.printerName.empty() && IsMonitorMasked(names.printerName)) {
        TraceWrite(scope, L"func = PrStartPreference, Zel is Invalid.\n");
        return 1;
    }
    if (filled < 0) {
        TraceWrite(scope, L"Error : no printer information\n");
        return 1;
    }
    LookupScope lookups;
    // Runs modally, so the redirect above stays in force until the dialog returns.
    return StatusMonitorSetting(names);
}

}  // namespace
}  // namespace zel

extern "C" int WINAPI PrStartPreference(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName,
                                        LPCWSTR lpszPortName, LPCWSTR lpszModelID,
                                        LPCWSTR lpszDatFileName, LPCWSTR lpszResourceName) {
    // An exception leaving the call answers -1, unlike the 1 of the refused cases.
    return zel::AtExportBoundary(-1, [&] {
        zel::PreferenceNames names;
        names.printerName = zel::ExportText(lpszPrnName);
        names.driverName = zel::ExportText(lpszDrvName);
        names.portName = zel::ExportText(lpszPortName);
        names.modelId = zel::ExportText(lpszModelID);
        names.dataFile = zel::ExportText(lpszDatFileName);
        names.resourceLibrary = zel::ExportText(lpszResourceName);
        return zel::StartPreference(names);
    });
}
