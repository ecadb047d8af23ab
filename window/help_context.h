// The help context number a tip names: hexadecimal after "0x", else decimal. Portable.
#pragma once

#include <string>

namespace zel {

// "0x" followed by anything but hexadecimal digits gives 0; an empty text gives 0. A negative
// answer means no help.
long ParseHelpContext(const std::wstring& text);

// Whether a help file opens in the HTML help viewer (".chm", any case) rather than WinHelp.
bool IsHtmlHelpFile(const std::wstring& path);

}  // namespace zel
