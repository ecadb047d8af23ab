// ZLRECORD.EXE, a program that only records how it was started: the driver's programs (the tray
// program, the update program, the menu's programs) point at it in tests.
//
// ZEL_RECORD_LOG names a file that each start appends one block to (UTF-8): "command line: ..."
// and, when the command line names a parameter file with "/FU", "parameter file: ..." with the
// file's UTF-16 text up to its first zero (line feeds written as "\n", carriage returns as "\r";
// "parameter file: (unreadable)" when it cannot be read), then an empty line. The file is left
// where it is.
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/text_convert.h"

namespace {

// A parameter file is one more command line: a few hundred characters.
constexpr DWORD kMaxParameterFileBytes = 64 * 1024;

std::wstring Environment(const wchar_t* name) {
    std::vector<wchar_t> value(32768);
    const DWORD length =
        GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    return length > 0 && length < value.size() ? std::wstring(value.data(), length)
                                               : std::wstring();
}

std::wstring Escaped(const std::wstring& text) {
    std::wstring escaped;
    for (wchar_t c : text) {
        if (c == L'\n') {
            escaped += L"\\n";
        } else if (c == L'\r') {
            escaped += L"\\r";
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

// The value after "/FU": quoted, or up to the next blank.
std::wstring ParameterFileOption(const std::wstring& line) {
    size_t option = std::wstring::npos;
    for (size_t at = line.find(L'/'); at != std::wstring::npos; at = line.find(L'/', at + 1)) {
        if (at + 2 < line.size() && (line[at + 1] == L'F' || line[at + 1] == L'f') &&
            (line[at + 2] == L'U' || line[at + 2] == L'u')) {
            option = at + 3;
            break;
        }
    }
    if (option == std::wstring::npos) return std::wstring();
    size_t start = line.find_first_not_of(L" \t", option);
    if (start == std::wstring::npos) return std::wstring();
    if (line[start] == L'"') {
        const size_t close = line.find(L'"', start + 1);
        return close == std::wstring::npos ? std::wstring()
                                           : line.substr(start + 1, close - start - 1);
    }
    return line.substr(start, line.find_first_of(L" \t", start) - start);
}

bool ReadParameterFile(const std::wstring& path, std::wstring* text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<wchar_t> units(kMaxParameterFileBytes / sizeof(wchar_t) + 1, L'\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(file, units.data(), kMaxParameterFileBytes, &read, nullptr);
    CloseHandle(file);
    if (!ok) return false;
    units[read / sizeof(wchar_t)] = L'\0';
    *text = units.data();
    return true;
}

void Append(const std::wstring& logPath, const std::wstring& block) {
    const std::string bytes = zel::ToUtf8(block);
    HANDLE file = CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring logPath = Environment(L"ZEL_RECORD_LOG");
    if (logPath.empty()) return 0;
    const std::wstring line = GetCommandLineW();
    std::wstring block = L"command line: " + Escaped(line) + L"\n";
    const std::wstring file = ParameterFileOption(line);
    if (!file.empty()) {
        std::wstring text;
        block += L"parameter file: " +
                 (ReadParameterFile(file, &text) ? Escaped(text) : L"(unreadable)") + L"\n";
    }
    Append(logPath, block + L"\n");
    return 0;
}
