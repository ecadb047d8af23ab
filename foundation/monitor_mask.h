// Whether monitoring is masked for a printer (printer data "ZELSetting" = 1).
#pragma once

#include <string>

namespace zel {

// True for a printer that cannot be opened (a deleted printer included) or whose "ZELSetting"
// is 1; false for an empty name.
bool IsMonitorMasked(const std::wstring& printerName);

}  // namespace zel
