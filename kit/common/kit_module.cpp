/*
 * Gives a kit library its own path and folder, a fault on request and a whole-file reader.
 */
#include "kit/common/kit_module.h"

#include <windows.h>

#include <cstdint>

namespace zelkit {

std::wstring ThisModulePath() {
    HMODULE module = nullptr;
    // Looks up the module that holds this function's own code, so the path names the kit library
    // and not the host program; the reference count stays as it was, so nothing needs freeing.
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&ThisModulePath), &module);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

std::wstring ThisModuleFolder() {
    const std::wstring path = ThisModulePath();
    // Only a backslash is looked for; a path without one gives an empty folder.
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

namespace {
volatile uintptr_t g_unmappedAddress = 0x10;
}  // namespace

void FaultIfAsked(const wchar_t* variable, const wchar_t* entryPoint) {
    wchar_t name[64] = {};
    const DWORD length = GetEnvironmentVariableW(variable, name, 64);
    // A variable that is unset or too long for the buffer never matches, so no fault is made.
    if (length == 0 || length >= 64 || lstrcmpiW(name, entryPoint) != 0) return;
    *reinterpret_cast<volatile int*>(g_unmappedAddress) = 1;
}

bool ReadFileBytes(const std::wstring& path, std::string* bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char chunk[4096];
    DWORD read = 0;
    bytes->clear();
    // Reads 4 KiB chunks until ReadFile fails or reads nothing; an empty file gives true with no
    // bytes.
    while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read > 0) {
        bytes->append(chunk, read);
    }
    CloseHandle(file);
    return true;
}

}  // namespace zelkit
