// What every library of the kit needs about itself.
#pragma once

#include <string>

namespace zelkit {

// The full path of the kit library this is linked into.
std::wstring ThisModulePath();
// Its folder, without a trailing backslash.
std::wstring ThisModuleFolder();

// Faults with an access violation, as a broken library would, when the environment variable
// names this entry point (compared without regard to case).
void FaultIfAsked(const wchar_t* variable, const wchar_t* entryPoint);

// A whole file's bytes; false when it cannot be opened.
bool ReadFileBytes(const std::wstring& path, std::string* bytes);

}  // namespace zelkit
