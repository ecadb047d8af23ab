// What the kit's stand-in programs share to record how they were started: their environment's
// switches, a UTF-16 option or parameter file's text and line breaks made visible (their logs are
// appended with kit/common/log_append).
#pragma once

#include <string>

namespace zelkit {

// The variable's value; empty when it is not set.
std::wstring Environment(const wchar_t* name);

// Line feeds written as "\n" and carriage returns as "\r", so that a text stays on one log line.
std::wstring EscapedLineBreaks(const std::wstring& text);

// The file's UTF-16 text up to its first zero, at most 64 KiB (an option or parameter file is one
// more command line). False when it cannot be read.
bool ReadUtf16File(const std::wstring& path, std::wstring* text);

}  // namespace zelkit
