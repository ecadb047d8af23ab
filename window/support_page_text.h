// The texts the support page lookup works with: the machine keys it reads, named after the
// driver, and the test that a value may be opened as the support page at all. Values come from
// the registry, which anybody with a driver's installer writes: the page must stay a web address
// or a plain file, never a command or a pattern. Portable.
#pragma once

#include <optional>
#include <string>

namespace zel {

// Where a driver's support page is registered: its own problem-solving page (a file) or the
// maker's support address.
enum class SupportKeyKind { kProblemSolver, kSupportAddress };

// Registry key names are limited to 255 characters.
constexpr size_t kMostKeyNameChars = 255;
// Paths fit the usual 260-character buffer with its terminator.
constexpr size_t kMostPathChars = 259;
// The longest address a browser is handed.
constexpr size_t kMostUrlChars = 2048;

// "software\KAVRO\" + driver name + " PSolver" or " TS_URL"; nothing for a driver name that is
// empty, holds a backslash (it would name another key) or makes the name too long.
std::optional<std::wstring> SupportKeyName(const std::wstring& driverName, SupportKeyKind kind);

// A "KeyFile" value that may name the page: a path that fits, without wildcards (a pattern would
// match whatever file exists), quotes or control characters. Whether the file exists is asked
// apart.
bool IsUsableKeyFilePath(const std::wstring& path);

// A "TSupportURL" value that may be opened: an http or https address with a host, that fits,
// without blanks, quotes or control characters. Anything else (a program, a file, another
// scheme) would be run or opened by the shell in place of a web page.
bool IsUsableSupportUrl(const std::wstring& url);

}  // namespace zel
