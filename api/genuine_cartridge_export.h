// The genuine-cartridge check for a printer known only by its name, as the exports and the
// one-shot status query run it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "cartridge/cartridge_check_result.h"

namespace zel {

// CCheckGenuineCartridge::ProcMain with the printer's identity found through the spooler, the
// install data and the printer information holder.
int CheckGenuineCartridge(const std::wstring& printerName, CartridgeCheckResult* result,
                          CartridgeCheckDetail* detail, uint32_t* size, bool interactive);

// The silent check's verdict for the status query: 2 all genuine, 1 a logo error, 0 unknown.
BYTE SilentCartridgeVerdict(const std::wstring& printerName);

}  // namespace zel
