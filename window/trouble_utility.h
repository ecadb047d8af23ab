// The driver's utility library's troubleshooting entries, loaded for one call and freed after
// it: ink replacement (utility or window), setup, paper jam. Each takes the printer, driver and
// port names and the model ID; the ink replacement window also the status's ink parameter.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

struct TroubleUtilityNames {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring portName;
    std::wstring modelId;
};

// type: 3 ink replacement utility, 4 ink replacement window, 5 setup, 6 paper jam window. False
// when the library does not load, lacks the entry, or the call faults; the entry's own answer
// is not used.
bool RunTroubleUtility(const std::wstring& utilityLibrary, DWORD type,
                       const TroubleUtilityNames& names, int16_t parameter);

}  // namespace zel
