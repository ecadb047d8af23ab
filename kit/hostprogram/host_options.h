// The command-line syntax the system's programs share, as the host program reads its command
// line and its parameter file. Portable.
#pragma once

#include <string>
#include <vector>

namespace zelkit {

struct HostOption {
    std::wstring name;   // as written
    std::wstring value;  // empty for a flag
    bool flag = true;    // no quoted value followed the name
};

// An option starts with "/" outside double quotes; its name runs up to a digit, blank, tab, CR,
// LF, double quote or "/". An optional decimal length may follow: the value is then that many
// characters after the next double quote, whatever they are; otherwise the value is the text
// between the following double quotes. A value longer than 259 characters, or a length without
// an opening double quote, ends the reading. A length past the end gives an empty value.
std::vector<HostOption> ParseHostOptions(const std::wstring& text);

// The value of the last option of this name (compared without regard to case); nullptr when the
// option is absent.
const HostOption* FindHostOption(const std::vector<HostOption>& options, const wchar_t* name);

}  // namespace zelkit
