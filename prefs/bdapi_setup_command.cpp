#include "prefs/bdapi_setup_command.h"

namespace zel {
namespace {

// Lower-case hexadecimal without leading zeros, "0" for zero.
std::wstring Hex(uint64_t value) {
    std::wstring digits;
    do {
        digits.insert(digits.begin(), L"0123456789abcdef"[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return digits;
}

}  // namespace

std::optional<std::wstring> BdApiSetupProgramPath(const std::wstring& installDir) {
    if (installDir.empty()) return std::nullopt;
    std::wstring path = installDir;
    if (path.back() != L'\\') path.push_back(L'\\');
    path += L"bdapiset.exe";
    if (path.size() >= 260) return std::nullopt;
    return path;
}

std::optional<std::wstring> BdApiSetupCommandLine(const std::wstring& programPath, uint64_t window,
                                                  int mode) {
    if (mode != 0 && mode != 1) return std::nullopt;
    // A quote inside the path would end the quoted program name early.
    if (programPath.empty() || programPath.find(L'"') != std::wstring::npos) return std::nullopt;
    // The path is quoted: an install folder under "Program Files" holds a blank, and unquoted the
    // system would try to start "C:\Program" first.
    return L"\"" + programPath + L"\" /Act=Ch /BDP=A:NC /Ret=WM:" + Hex(window) + L";" +
           Hex(kBdApiSetupReplyMessage) + L" " + (mode == 1 ? L" /Agt=On" : L" /Agt=Off");
}

}  // namespace zel
