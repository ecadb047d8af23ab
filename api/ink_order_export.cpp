// PrMeridoPopUp: the ink order notice, in the driver's ink-order program. It checks the printer
// and the program, keeps one notice per printer with a named mutex, gathers the shop address and
// the request and runs the dialog in the caller's thread.
#include <vector>

#include "api/base_info.h"
#include "api/default_registry.h"
#include "api/export_boundary.h"
#include "api/export_text.h"
#include "api/exports.h"
#include "foundation/lookup_scope.h"
#include "foundation/module_location.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"
#include "inksupply/ink_order.h"
#include "inksupply/ink_order_codes.h"
#include "inksupply/ink_order_dialog.h"
#include "inksupply/ink_order_settings.h"
#include "prefs/tray_entry_names.h"

namespace zel {
namespace {

// Gives the path of the process's executable. While GetModuleFileNameW fills the whole buffer,
// which means the path was truncated, the buffer is doubled: 260, 520, 1040 and so on up to 33280.
// Once the buffer reaches 32768 or more, the loop stops. A path still truncated then, or a failed
// call, gives an empty string.
std::wstring RunningProgram() {
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
               path.size() &&
           path.size() < 32768) {
        path.resize(path.size() * 2);
    }
    return length == 0 || length == path.size() ? std::wstring()
                                                : std::wstring(path.data(), length);
}

// The printer's key in the local list. Names are compared without regard to case, as everywhere
// else: a stricter lookup would miss the key and write the model's defaults over the user's
// choices.
bool GetTargetPrinterKey(const std::wstring& printerName, std::wstring* keyPath) {
    return FindPrinterKey(printerName, false, keyPath) == kKeyFound && !keyPath->empty();
}

// Holds the mutex for the rest of CallInkOrder2. On every return after creation it releases and
// closes the mutex, including after the dialog.
struct HeldMutex {
    HANDLE handle = nullptr;
    ~HeldMutex() {
        if (handle != nullptr) {
            ReleaseMutex(handle);
            CloseHandle(handle);
        }
    }
};

void CallInkOrder2(const std::wstring& printer, const std::wstring& driver,
                   const std::wstring& port, const std::wstring& model, const std::wstring& mode,
                   const std::wstring& inkLeft, const std::wstring& colourCodes,
                   const std::wstring& inkCodes) {
    TraceScope scope(L"CallInkOrder2");
    // All four names are required. An empty one ends the call before any registry or mutex work.
    if (printer.empty() || driver.empty() || port.empty() || model.empty()) {
        TraceWrite(scope, L"A name is missing\n");
        return;
    }
    if (!IsMyTargetPrinter(printer)) {
        TraceWrite(scope, L"Not the driver's ink-order program\n");
        return;
    }
    std::wstring keyPath;
    // When the key is missing, the model's default entries are written and the key is looked up
    // again. Only a key found on that second lookup lets the notice go on.
    if (!GetTargetPrinterKey(printer, &keyPath)) {
        if (!CreateDefaultRegistry(printer, driver, model, port) ||
            !GetTargetPrinterKey(printer, &keyPath)) {
            TraceWrite(scope, L"No printer key\n");
            return;
        }
    }
    const std::wstring mutexName = InkOrderMutexName(keyPath, RunningProgram());
    // An empty name stops the notice before any mutex is made.
    if (mutexName.empty()) return;
    HeldMutex mutex;
    // The caller asks to own the mutex from the start. A second notice for the same name then
    // finds it existing and stops, until this call returns.
    mutex.handle = CreateMutexW(nullptr, TRUE, mutexName.c_str());
    if (mutex.handle == nullptr) return;
    // If the mutex already exists, this thread was not given ownership, so the handle is only
    // closed, not released. It is cleared so the destructor does nothing.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex.handle);
        mutex.handle = nullptr;
        TraceWrite(scope, L"A notice is already shown\n");
        return;
    }
    const int orderType = OrderTypeOfMode(mode);
    if (orderType == kOrderTypeNone) {
        TraceWrite(scope, L"Unknown mode : %ls\n", mode.c_str());
        return;
    }
    InkOrderRequest request;
    request.printerName = printer;
    request.driverName = driver;
    request.portName = port;
    request.modelId = model;
    request.printerKey = keyPath;
    request.orderType = orderType;
    // An order from the menu carries no ink-left text, whatever the caller passed.
    request.inkLeft = orderType == kOrderTypeMenu ? std::wstring() : inkLeft;
    request.colourCodes = colourCodes;
    request.inkCodes = inkCodes;
    request.shopUrl = GetNewInkOrderURL(L"INK_OrderURL", driver);
    // Each check below returns with the mutex still held by the HeldMutex, which frees it on the
    // way out.
    if (request.shopUrl.empty()) {
        TraceWrite(scope, L"No shop address\n");
        return;
    }
    request.inkTankType = GetInkTankType(printer, driver);
    if (request.inkTankType.empty()) {
        TraceWrite(scope, L"No ink-tank type\n");
        return;
    }
    std::wstring resourcePath;
    if (!GetResPath(driver, model, printer, &resourcePath)) {
        TraceWrite(scope, L"No resource library\n");
        return;
    }
    std::wstring bitmaps;
    std::wstring dataFile;
    {
        LookupScope lookups;
        if (BaseInfo().SetPrinterInformation(printer, driver, port, model, L"", L"") >= 0) {
            bitmaps = BaseInfo().BmpResName();
            dataFile = BaseInfo().ProfileName();
        }
    }
    // The dialog runs modally in the caller's thread. The mutex is held until it closes.
    const INT_PTR result = CInkOrderDlgCall::DoModal(resourcePath, bitmaps, dataFile, request);
    TraceWrite(scope, L"Notice result : %d\n", static_cast<int>(result));
}

}  // namespace
}  // namespace zel

extern "C" int WINAPI PrMeridoPopUp(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName, LPCWSTR lpszPortName,
                                    LPCWSTR lpszModelID, const InkOrderArgs* pArgs) {
    // The export returns 1 for every path through CallInkOrder2, since that function reports
    // nothing.
    return zel::AtExportBoundary(1, [&] {
        zel::TraceScope scope(L"PrMeridoPopUp");
        const std::wstring driver = zel::ExportText(lpszDrvName);
        // The redirect covers the whole call, the dialog included.
        zel::RegistryRedirectScope redirect(zel::kRedirectByDriver, driver);
        InkOrderArgs args{};
        // A null argument block leaves every field of args zero, so each text below is read from a
        // null pointer.
        if (pArgs != nullptr) args = *pArgs;
        zel::CallInkOrder2(zel::ExportText(lpszPrnName), driver, zel::ExportText(lpszPortName),
                           zel::ExportText(lpszModelID), zel::ExportText(args.lpszMode),
                           zel::ExportText(args.lpszInkLeft),
                           zel::ExportText(args.lpszColorNotifyCode),
                           zel::ExportText(args.lpszInkCode));
        return 1;
    });
}
