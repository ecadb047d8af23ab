// The genuine-cartridge check on demand and silent: the printer's status (RC and LOGO fields),
// the per-cartridge requests when the status has no LOGO result, one flag per ink position, and
// when interactive the wait dialog 107 and the warning of the user's country.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "cartridge/cartridge_check_result.h"
#include "cartridge/cartridge_warning.h"

namespace zel {

// Error codes of the check besides the per-request ones (see cartridge_status_check.h).
enum GenuineCheckError : int {
    kGenuineCheckModelOrRedirect = -1,
    kGenuineCheckNoPrinterName = -50,
    kGenuineCheckNoSize = -51,
    kGenuineCheckUnknownDriver = -52,
    kGenuineCheckUnknownPort = -53,
    kGenuineCheckNoModelId = -54,
    kGenuineCheckNoLibraries = -55,
    kGenuineCheckBufferTooSmall = -62,
};

// What the check needs to know of a printer.
struct CartridgeCheckPrinter {
    std::wstring driverName;
    std::wstring modelId;
    std::wstring bdLibrary;  // the driver's bidirectional library; empty: the default one
    std::wstring dataFile;
    std::wstring resourceLibrary;
    std::wstring bitmapLibrary;
};

// Fills the printer's identity; answers 0 or one of -52 to -55.
using CartridgePrinterLookup =
    std::function<int(const std::wstring& printerName, CartridgeCheckPrinter* printer)>;

class CCheckGenuineCartridge {
  public:
    // The whole check. *size below kCartridgeCheckDetailBytes, or a missing result or detail,
    // sets *size and answers -62 (the caller then asks again with a buffer).
    int ProcMain(const std::wstring& printerName, CartridgeCheckResult* result,
                 CartridgeCheckDetail* detail, uint32_t* size, bool interactive,
                 const CartridgePrinterLookup& lookup);
};

// 1 when the printer's device ID reports the model, -1 when it does not or gives none.
int CheckModelID(const std::wstring& printerName, const std::wstring& modelId,
                 const std::wstring& bdLibrary);

// The warning the check shows; tests put a stand-in here (nullptr: the real dialogs).
using CartridgeWarningFn = int (*)(HWND owner, int dialogType,
                                   const CartridgeWarningRequest& request);
void SetCartridgeWarningForTests(CartridgeWarningFn standIn);
int ShowCheckWarning(HWND owner, int dialogType, const CartridgeWarningRequest& request);

}  // namespace zel
