// The printer part of a "printer,port" name as callers hand it to the tray icon entry. Portable.
#pragma once

#include <string>

namespace zel {

// The part before the first comma (the whole name without one), less one trailing blank or
// control character; a name that begins with a comma gives an empty name.
std::wstring SplitPrinterFriendlyName(const std::wstring& name);

}  // namespace zel
