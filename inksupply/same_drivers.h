// The ink-order program started from its menu asks for itself to be started once for every
// printer that uses the same driver.
#pragma once

#include <string>

namespace zel {

// Only the mode "MENU" is served; true when the printers could be listed. Each printer of the
// driver (compared exactly) gets a new process of the calling program; a failed start is not
// reported.
bool ExecuteInkOrderWithSameDrivers(const std::wstring& driverName, const std::wstring& modelId,
                                    const std::wstring& mode);

}  // namespace zel
