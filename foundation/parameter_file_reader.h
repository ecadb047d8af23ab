// Reads the parameter file a command line names after "FU".
#pragma once

#include <optional>
#include <string>

namespace zel {

// The whole content of the file, opened for reading and shared for reading; when the name does
// not open, the same name inside the user's temporary folder (".\" when that is unknown), since
// callers may pass the bare file name. Nothing when neither opens or reading fails. Fits
// ParameterFileReader (foundation/command_line_parser.h).
std::optional<std::string> ReadParameterFileBytes(const std::wstring& name);

}  // namespace zel
