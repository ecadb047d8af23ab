// The parameter file that asks the host program for a printer's print queue. Portable.
#pragma once

#include <cstdint>
#include <string>

namespace zel {

// Five lines: "/P", "/D" and "/M" each with the name's length, a blank and the name in double
// quotes; "/HWND" with the window handle in decimal in double quotes; and "/SPL".
std::wstring PrintQueueParameterText(const std::wstring& printerName,
                                     const std::wstring& driverName, const std::wstring& modelId,
                                     uintptr_t window);

}  // namespace zel
