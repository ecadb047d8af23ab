// Conversions between UTF-16 and the system code page, the two encodings the outside libraries
// and data files use.
#pragma once

#include <optional>
#include <string>

namespace zel {

// Empty on failure or for empty input.
std::string ToSystemCodePage(const std::wstring& text);
// UTF-8, whatever the system code page (JSON, logs).
std::string ToUtf8(const std::wstring& text);
std::wstring FromSystemCodePage(const std::string& text);
// Invalid sequences become U+FFFD.
std::wstring FromUtf8(const std::string& text);
// Nothing when a character cannot be converted exactly.
std::optional<std::string> ToSystemCodePageExact(const std::wstring& text);

// Printer, port, section, key and value names compare without regard to case.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);

}  // namespace zel
