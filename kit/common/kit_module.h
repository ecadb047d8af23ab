// What every library of the kit needs about itself.
#pragma once

#include <string>

namespace zelkit {

// The full path of the kit library this is linked into.
std::wstring ThisModulePath();
// Its folder, without a trailing backslash.
std::wstring ThisModuleFolder();

// A whole file's bytes; false when it cannot be opened.
bool ReadFileBytes(const std::wstring& path, std::string* bytes);

}  // namespace zelkit
