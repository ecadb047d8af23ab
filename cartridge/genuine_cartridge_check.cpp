/*
 * Runs the on-demand genuine-cartridge check for one printer. ProcMain checks the arguments under
 * a registry redirection for that printer and looks the printer up through the caller's function.
 * It then confirms the model from the device ID, loads the resource and bitmap libraries, and runs
 * the wait dialog. On success it copies the dialog's result and per-position entries into the
 * caller's buffers. Warnings go through ShowCheckWarning, which SetCartridgeWarningForTests can
 * point at another function.
 */
#include "cartridge/genuine_cartridge_check.h"

#include <memory>
#include <new>

#include "cartridge/model_id_match.h"
#include "cartridge/tarsel_wait_dialog.h"
#include "comm/bd_api.h"
#include "foundation/outside_library.h"
#include "foundation/registry_redirect.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"

namespace zel {
namespace {

CartridgeWarningFn g_warningStandIn = nullptr;

}  // namespace

void SetCartridgeWarningForTests(CartridgeWarningFn standIn) { g_warningStandIn = standIn; }

int ShowCheckWarning(HWND owner, int dialogType, const CartridgeWarningRequest& request) {
    if (g_warningStandIn != nullptr) return g_warningStandIn(owner, dialogType, request);
    return ShowCartridgeWarning(owner, dialogType, request);
}

int CheckModelID(const std::wstring& printerName, const std::wstring& modelId,
                 const std::wstring& bdLibrary) {
    TraceScope scope(L"CheckModelID");
    // Created with nothrow: a failed allocation answers -1, the same as a disabled library.
    std::unique_ptr<CBdApi> binding(new (std::nothrow) CBdApi(bdLibrary));
    if (!binding || !binding->IsEnabled()) {
        TraceWrite(scope, L"Error : bdapi is disable\n");
        return -1;
    }
    // An empty printer name also answers -1.
    if (printerName.empty()) return -1;
    const std::string deviceId = binding->Base().BDGetDeviceID(1, printerName);
    TraceWrite(scope, L"device id = %ls\n", FromSystemCodePage(deviceId).c_str());
    const std::string model = ToSystemCodePage(modelId);
    // MatchModelId compares in the system code page, so the wide model ID is converted first.
    const int result = MatchModelId(deviceId, model);
    TraceWrite(scope, L"ModelID = %ls, result = %d\n", modelId.c_str(), result);
    return result;
}

int CCheckGenuineCartridge::ProcMain(const std::wstring& printerName, CartridgeCheckResult* result,
                                     CartridgeCheckDetail* detail, uint32_t* size, bool interactive,
                                     const CartridgePrinterLookup& lookup) {
    TraceScope scope(L"CCheckGenuineCartridge::ProcMain");
    if (printerName.empty()) return kGenuineCheckNoPrinterName;
    if (size == nullptr) return kGenuineCheckNoSize;
    // The redirection lasts for the whole call, covering the lookup and the dialog; a negative
    // result answers -1.
    RegistryRedirectScope redirect(kRedirectByPrinter, printerName);
    if (redirect.Result() < 0) {
        TraceWrite(scope, L"Error : registry redirection\n");
        return kGenuineCheckModelOrRedirect;
    }
    // Here nothing is written but *size. Example: a *size of 0 comes back as
    // kCartridgeCheckDetailBytes with -62.
    if (*size < kCartridgeCheckDetailBytes || result == nullptr || detail == nullptr) {
        *size = kCartridgeCheckDetailBytes;
        return kGenuineCheckBufferTooSmall;
    }
    CartridgeCheckPrinter printer;
    // Without a lookup function, the printer counts as an unknown driver (-52).
    const int found = lookup ? lookup(printerName, &printer) : kGenuineCheckUnknownDriver;
    if (found != 0) {
        TraceWrite(scope, L"Error : printer lookup %d\n", found);
        return found;
    }
    if (printer.resourceLibrary.empty() || printer.bitmapLibrary.empty())
        return kGenuineCheckNoLibraries;
    const int model = CheckModelID(printerName, printer.modelId, printer.bdLibrary);
    // A negative answer means the device ID did not report the model, or the library could not be
    // used.
    if (model < 0) return model;
    OutsideLibrary resources(printer.resourceLibrary);
    OutsideLibrary bitmaps(printer.bitmapLibrary);
    if (resources.Get() == nullptr || bitmaps.Get() == nullptr) return kGenuineCheckNoLibraries;

    CTarselWaitDlg check(printerName, printer, resources.Get(), bitmaps.Get());
    const int error = check.DoModal(interactive);
    TraceWrite(scope, L"check = %d\n", error);
    if (error != 0) return error;
    *result = check.Result();
    // The result and entries are written only after the dialog answered 0. EntryAddress records,
    // widened to 64 bits, where Entries lies in the caller's buffer.
    detail->EntryCount = kCartridgeCheckEntryCount;
    detail->EntryAddress = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(detail->Entries));
    for (int i = 0; i < kCartridgeCheckEntryCount; ++i) detail->Entries[i] = check.Entries()[i];
    return 0;
}

}  // namespace zel
