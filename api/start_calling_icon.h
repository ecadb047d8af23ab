// The icon install of a driver: for each printer of the driver served by this program (or the one
// printer named), its user key with the model's first values, its Run-key entry and a start of its
// tray program.
#pragma once

#include <string>

namespace zel {

// printerOption: empty for every printer of the driver, else a printer name, possibly followed by
// a comma and a port name. modelId: empty to read it from the driver's install data. 1 when the
// walk ended, 0 when the model is unknown or a printer's icon setting cannot be read.
int StartCallingIcon(const std::wstring& printerOption, const std::wstring& driverName,
                     const std::wstring& modelId);

}  // namespace zel
