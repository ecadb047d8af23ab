/*
 * Reads a parameter file whole into bytes. It tries the name as given first, with a relative name
 * resolved against the current folder, and then the same name in the temporary folder. A file over
 * 1 MiB (1048576 bytes), or one that cannot be read, gives nullopt.
 */
#include "foundation/parameter_file_reader.h"

#include <windows.h>

namespace zel {
namespace {

// A parameter file is one command line, a few hundred characters; anything far larger is not
// one, and is not read into memory.
constexpr LONGLONG kMaxParameterFileBytes = 1024 * 1024;

std::wstring TempFolder() {
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    // GetTempPathW ends its path with a backslash, so the name can be appended directly; on
    // failure the current folder ".\" is used.
    return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring(L".\\");
}

std::optional<std::string> ReadWhole(HANDLE file) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart > kMaxParameterFileBytes) return std::nullopt;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    // ReadFile may return fewer bytes than asked, so this loops; a zero-byte read ends it early,
    // and the result is cut to what was read.
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file, &bytes[done], static_cast<DWORD>(bytes.size() - done), &read,
                      nullptr)) {
            return std::nullopt;
        }
        if (read == 0) break;  // shorter than its size said
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

std::optional<std::string> ReadFrom(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::string> bytes = ReadWhole(file);
    CloseHandle(file);
    return bytes;
}

}  // namespace

std::optional<std::string> ReadParameterFileBytes(const std::wstring& name) {
    if (name.empty()) return std::nullopt;
    if (std::optional<std::string> bytes = ReadFrom(name)) return bytes;
    return ReadFrom(TempFolder() + name);
}

}  // namespace zel
