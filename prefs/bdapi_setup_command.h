// The command line of the bidirectional library's setup program, which switches the monitoring
// of shared printers and posts a message to a window when it is done. Portable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zel {

// The message number the program is asked to post (WM_USER + 10).
constexpr unsigned kBdApiSetupReplyMessage = 0x400 + 10;

// "bdapiset.exe" in the library's install folder; nothing for an empty folder or a path that
// does not fit 260 characters with its terminator.
std::optional<std::wstring> BdApiSetupProgramPath(const std::wstring& installDir);

// The program's path in double quotes, "/Act=Ch /BDP=A:NC", "/Ret=WM:" with the window handle
// and the message in hexadecimal (0 for no window), and " /Agt=On" (mode 1) or " /Agt=Off"
// (mode 0). Nothing for another mode or a path with a double quote.
std::optional<std::wstring> BdApiSetupCommandLine(const std::wstring& programPath, uint64_t window,
                                                  int mode);

}  // namespace zel
