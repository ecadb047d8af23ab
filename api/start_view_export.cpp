// PrStartView: the status window of one printer, run in the caller's thread until it closes.
#include <new>

#include "api/base_info.h"
#include "api/export_boundary.h"
#include "api/exports.h"
#include "api/monitored_printer.h"
#include "api/registry_notification_settings.h"
#include "api/export_text.h"
#include "cartridge/ink_info_dialog.h"
#include "cartridge/job_wait_services.h"
#include "foundation/lookup_scope.h"
#include "foundation/monitor_mask.h"
#include "foundation/outside_library.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"
#include "inksupply/ink_order_launchers.h"
#include "window/detail.h"
#include "window/dialog_base.h"
#include "window/meter_window_classes.h"
#include "window/progress_meter_instance.h"
#include "window/tray_entry_start.h"

namespace zel {
namespace {

// A missing key, section or file reads as 0.
int ProfileInt(const std::wstring& model, const wchar_t* key, const std::wstring& dataFile) {
    return static_cast<int>(GetPrivateProfileIntW(model.c_str(), key, 0, dataFile.c_str()));
}

// Every value comes from the model's section of the data file; INKCOLORNUM defaults to 4 when
// absent, every other field to 0.
ViewModelSettings ReadViewModelSettings(const std::wstring& model, const std::wstring& dataFile) {
    ViewModelSettings settings;
    settings.inkColorNum =
        static_cast<int>(GetPrivateProfileIntW(model.c_str(), L"INKCOLORNUM", 4, dataFile.c_str()));
    settings.setupUtility = ProfileInt(model, L"SetupUtility", dataFile);
    settings.language = ProfileInt(model, L"Language", dataFile);
    settings.sendRsCommand = ProfileInt(model, L"SendRScommand", dataFile);
    settings.commErrDisableTime = ProfileInt(model, L"CommErrDisableTime", dataFile);
    settings.maintenanceTankNum = ProfileInt(model, L"MaintenanceTankNum", dataFile);
    settings.inkTankViewCtrl = ProfileInt(model, L"InkTankViewCtrl", dataFile);
    return settings;
}

// The libraries of one window, freed in the order the window classes need: classes first.
struct WindowLibraries {
    HMODULE resources = nullptr;
    HMODULE bitmaps = nullptr;
    bool classesAcquired = false;
    // Runs on every exit of StartView after its declaration, including the early returns, where
    // classesAcquired is still false and either handle may be null.
    ~WindowLibraries() {
        if (classesAcquired) ReleaseMeterWindowClasses();
        // Unregistering runs even when the classes were never acquired.
        UnregisterUnusedMeterWindowClasses();
        // The process resource instance is cleared before the library it named is freed, so it
        // never names an unloaded module.
        SetProcessResourceInstance(nullptr);
        if (bitmaps != nullptr) FreeLibrary(bitmaps);
        if (resources != nullptr) FreeLibrary(resources);
    }
};

// Answers 1 when the printer is masked, its information cannot be gathered or its resource library
// does not load, and 0 once the window has closed.
int StartView(int viewType, const std::wstring& printerName, const std::wstring& driverName,
              const std::wstring& portName, const std::wstring& modelId,
              const std::wstring& dataFile, const std::wstring& resourceName,
              const void* requestData, DWORD requestSize) {
    TraceScope scope(L"PrStartView");
    TraceWrite(scope,
               L"PrinterName : %ls, DriverName : %ls, PortName : %ls, ModelID : %ls, "
               L"DatFileName : %ls, ResourceName : %ls, ViewType : %d\n",
               printerName.c_str(), driverName.c_str(), portName.c_str(), modelId.c_str(),
               dataFile.c_str(), resourceName.c_str(), viewType);
    // The mask is checked before any redirect, gathering or loading takes place.
    if (!printerName.empty() && IsMonitorMasked(printerName)) {
        TraceWrite(scope, L"func = PrStartView, Zel is Invalid.\n");
        return 1;
    }
    // Machine reads go to the driver's install data for as long as the window runs.
    RegistryRedirectScope redirect(kRedirectByDriver, driverName);
    StatusWindowRequest request;
    ViewModelSettings settings;
    // Declared after the redirect, so what it loaded is freed before the redirect is let go.
    WindowLibraries libraries;
    {
        // Gathering, loading and the request's filling run under this scope; it ends before the
        // services are installed and the window runs.
        LookupScope lookups;
        if (BaseInfo().SetPrinterInformation(printerName, driverName, portName, modelId, dataFile,
                                             resourceName) < 0) {
            TraceWrite(scope, L"Error : no printer information\n");
            return 1;
        }
        const CBaseInfo& info = BaseInfo();
        libraries.resources = LoadOutsideLibrary(info.ResourceName());
        if (libraries.resources == nullptr) {
            TraceWrite(scope, L"Error : the resource library does not load\n");
            return 1;
        }
        // The destructor hands SetProcessResourceInstance nullptr again before this library is
        // freed.
        SetProcessResourceInstance(libraries.resources);
        // The bitmap library is optional: an empty name leaves it null, and a failed load is not
        // treated as an error.
        if (!info.BmpResName().empty()) libraries.bitmaps = LoadOutsideLibrary(info.BmpResName());

        StartTrayIconEntryIfWanted(info.CurrentUserKey(), printerName, portName, driverName,
                                   modelId);

        settings = ReadViewModelSettings(modelId, info.ProfileName());
        request.viewType = viewType;
        request.printerName = printerName;
        request.driverName = driverName;
        request.portName = portName;
        request.modelId = modelId;
        request.dataFile = info.ProfileName();
        request.printerKey = info.CurrentUserKey();
        // Without a driver name the driver key stays empty.
        request.driverKey = driverName.empty() ? std::wstring() : info.ZelDriverKey();
        request.statusPrinter = MonitoredPrinterOf(info);
        // Request data passes only for view type 3 with at least 4 bytes; a 2-byte block, or any
        // block with another view type, is left out.
        if (viewType == 3 && requestSize >= 4) {
            request.requestData = requestData;
            request.requestSize = requestSize;
        }
    }
    // The window's ink-order notice, ink monitor and buy-ink buttons.
    SetInkSupplyLaunchers(&InkSupplyServices());

    // The dialogs a held print job waits on.
    InstallJobWaitServices();
    // The cartridge button's information dialog.
    InstallCartridgeInfoDialog();

    // The template places the ink meter controls: their classes must exist before it loads.
    libraries.classesAcquired = AcquireMeterWindowClasses(libraries.resources);

    WindowModules modules;
    modules.resources = libraries.resources;
    modules.bitmaps = libraries.bitmaps;
    // Declared outside the window's block, so it outlives the window that is given it.
    const RegistryNotificationSettings notifications(printerName, portName);
    {
        CDetail window(modules, &CurrentProgressMeter(), settings, notifications);
        // The window is registered as current only while DoModal runs and is cleared before the
        // window is destroyed.
        SetCurrentStatusWindow(&window);
        window.DoModal(request);
        SetCurrentStatusWindow(nullptr);
    }
    TraceWrite(scope, L"PrStartView() Exit\n");
    // 0 however the window was closed.
    return 0;
}

}  // namespace
}  // namespace zel

extern "C" int WINAPI PrStartView(int iViewType, LPCWSTR lpszPrnName, LPCWSTR lpszDrvName,
                                  LPCWSTR lpszPortName, LPCWSTR lpszModelID,
                                  LPCWSTR lpszDatFileName, LPCWSTR lpszResourceName,
                                  LPCVOID pRequestData, DWORD dwRequestSize) {
    // An exception leaving the call answers 1, the same as the refused cases.
    return zel::AtExportBoundary(1, [&] {
        return zel::StartView(iViewType, zel::ExportText(lpszPrnName), zel::ExportText(lpszDrvName),
                              zel::ExportText(lpszPortName), zel::ExportText(lpszModelID),
                              zel::ExportText(lpszDatFileName), zel::ExportText(lpszResourceName),
                              pRequestData, dwRequestSize);
    });
}
