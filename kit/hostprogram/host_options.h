// The host program's reading of its command line and its parameter file: the shared syntax of
// foundation/command_line_parser.h. Portable.
#pragma once

#include <string>
#include <vector>

#include "foundation/command_line_parser.h"

namespace zelkit {

using HostOption = zel::CommandLineOption;

// Every option of the text in order, up to the one that ends the reading.
std::vector<HostOption> ParseHostOptions(const std::wstring& text);

// The value of the last option of this name (compared without regard to case); nullptr when the
// option is absent.
const HostOption* FindHostOption(const std::vector<HostOption>& options, const wchar_t* name);

}  // namespace zelkit
