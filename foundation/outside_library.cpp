/*
 * Loads libraries with LoadLibraryExW search flags that leave out the current folder. A bare name
 * searches the default folders; a path also searches its own folder for dependencies. Where the
 * system rejects those flags with ERROR_INVALID_PARAMETER, a bare name is tried by full path in
 * the program and system folders, and a path is loaded with the altered search path.
 */
#include "foundation/outside_library.h"

namespace zel {
namespace {

bool IsBareName(const std::wstring& name) {
    // A name with no backslash, slash or colon is bare, so "x.dll" is bare and "C:x.dll" is not.
    return name.find_first_of(L"\\/:") == std::wstring::npos;
}

std::wstring FolderOfModule(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    // A truncated result (length equal to MAX_PATH) yields an empty folder, which the caller
    // skips.
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    std::wstring folder(path, length);
    const size_t slash = folder.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

std::wstring SystemFolder() {
    wchar_t path[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    return std::wstring(path, length) + L"\\";
}

// Windows 7 without the loader update does not know the search flags: there a bare name is
// tried in the program's folder, then the system folder, by full path.
HMODULE LoadBareNameWithoutSearchFlags(const std::wstring& name) {
    for (const std::wstring& folder : {FolderOfModule(nullptr), SystemFolder()}) {
        if (folder.empty()) continue;
        const std::wstring path = folder + name;
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        if (HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
            return module;
        }
    }
    return nullptr;
}

}  // namespace

HMODULE LoadOutsideLibrary(const std::wstring& nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    const bool bare = IsBareName(nameOrPath);
    const DWORD flags = bare ? LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
                             : LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
    HMODULE module = LoadLibraryExW(nameOrPath.c_str(), nullptr, flags);
    // Any other failure is final; only ERROR_INVALID_PARAMETER, meaning the flags are unknown,
    // leads to the older way of loading.
    if (module != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return module;
    if (bare) return LoadBareNameWithoutSearchFlags(nameOrPath);
    return LoadLibraryExW(nameOrPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace zel
