// The one reader of the user's notification choices for a printer.
#pragma once

#include <string>

namespace zel {

// Whether a status category notifies (*notify) and sounds (*sound) for the printer (found by its
// port name when the printer name is empty). 0 when both were read; 1 when the printer's key or
// its "Notify" sub-key does not open (the flags are then 0, or the sound switch alone).
int GetNotifySetting(const std::wstring& printerName, const std::wstring& portName, int category,
                     int* sound, int* notify);

}  // namespace zel
