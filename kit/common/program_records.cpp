#include "kit/common/program_records.h"

#include <windows.h>

#include <vector>

namespace zelkit {
namespace {

constexpr DWORD kMaxFileBytes = 64 * 1024;

}  // namespace

std::wstring Environment(const wchar_t* name) {
    // This buffer holds the longest value an environment variable can have; a zero result, for a
    // variable that is unset or empty, gives an empty text.
    std::vector<wchar_t> value(32768);
    const DWORD length =
        GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    return length > 0 && length < value.size() ? std::wstring(value.data(), length)
                                               : std::wstring();
}

std::wstring EscapedLineBreaks(const std::wstring& text) {
    std::wstring escaped;
    for (wchar_t c : text) {
        if (c == L'\n') {
            escaped += L"\\n";
        } else if (c == L'\r') {
            escaped += L"\\r";
        } else {
            // Every other character, a backslash included, is copied unchanged.
            escaped.push_back(c);
        }
    }
    return escaped;
}

bool ReadUtf16File(const std::wstring& path, std::wstring* text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // One unit more than 64 KiB, so a zero still fits after a full read.
    std::vector<wchar_t> units(kMaxFileBytes / sizeof(wchar_t) + 1, L'\0');
    DWORD read = 0;
    // A single read of at most 64 KiB; anything after that is never read.
    const BOOL ok = ReadFile(file, units.data(), kMaxFileBytes, &read, nullptr);
    CloseHandle(file);
    if (!ok) return false;
    // Dividing by two drops an odd last byte: 5 bytes read put the zero at unit 2, after two whole
    // units, and the text then ends at its first zero.
    units[read / sizeof(wchar_t)] = L'\0';
    *text = units.data();
    return true;
}

}  // namespace zelkit
