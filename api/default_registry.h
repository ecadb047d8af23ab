// The user's key of a printer with the model's first values, as the library sets itself up.
#pragma once

#include <string>

namespace zel {

// Cleans the lists, makes the printer's entry (its own if it has one) and fills it through
// PrSetRegDefaultValue. True only when the defaults were written.
bool CreateDefaultRegistry(const std::wstring& printerName, const std::wstring& driverName,
                           const std::wstring& modelId, const std::wstring& portName);

}  // namespace zel
