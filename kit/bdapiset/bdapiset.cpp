// Stand-in for the bidirectional library's setup program as the monitoring preferences start it
// to switch the monitoring of shared printers:
//
//   "...\bdapiset.exe" /Act=Ch /BDP=A:NC /Ret=WM:<window hex>;<message hex> /Agt=On|Off
//
// Every start appends to the file that ZEL_BDAPISET_LOG names (UTF-8) one block: "command line:"
// with the line as received, "arguments: ok" or "arguments: bad (<why>)", then an empty line.
// With good arguments and a window other than 0 it posts the message to the window (wParam 0,
// lParam 1 for "On", 0 for "Off") after ZEL_BDAPISET_DELAY milliseconds, unless
// ZEL_BDAPISET_MODE is "silent": then it never answers. It ends with 0, or 1 for bad arguments.
#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "kit/common/log_append.h"

namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t value[520] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 520);
    return length == 0 || length >= 520 ? std::wstring() : std::wstring(value);
}

void AppendLog(const std::wstring& text) {
    zelkit::AppendUtf8(Environment(L"ZEL_BDAPISET_LOG"), text);
}

// Hexadecimal digits only, at most 16 of them.
bool ParseHex(const std::wstring& text, unsigned long long* value) {
    if (text.empty() || text.size() > 16) return false;
    *value = 0;
    for (wchar_t c : text) {
        if (!std::iswxdigit(c)) return false;
        const unsigned digit = c <= L'9' ? c - L'0' : (std::towlower(c) - L'a' + 10);
        *value = (*value << 4) | digit;
    }
    return true;
}

struct Request {
    unsigned long long window = 0;
    unsigned long long message = 0;
    bool on = false;
};

// Empty when the arguments are what the program understands, else why not.
std::wstring CheckArguments(const std::vector<std::wstring>& arguments, Request* request) {
    if (arguments.size() != 4)
        return L"expected 4 arguments, got " + std::to_wstring(arguments.size());
    if (arguments[0] != L"/Act=Ch") return L"first argument is not /Act=Ch";
    if (arguments[1] != L"/BDP=A:NC") return L"second argument is not /BDP=A:NC";
    const std::wstring ret = arguments[2];
    const std::wstring prefix = L"/Ret=WM:";
    const size_t separator = ret.find(L';');
    if (ret.compare(0, prefix.size(), prefix) != 0 || separator == std::wstring::npos ||
        !ParseHex(ret.substr(prefix.size(), separator - prefix.size()), &request->window) ||
        !ParseHex(ret.substr(separator + 1), &request->message)) {
        return L"third argument is not /Ret=WM:<hex>;<hex>";
    }
    if (arguments[3] == L"/Agt=On") {
        request->on = true;
    } else if (arguments[3] != L"/Agt=Off") {
        return L"fourth argument is not /Agt=On or /Agt=Off";
    }
    return std::wstring();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    const wchar_t* commandLine = GetCommandLineW();
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(commandLine, &count);
    std::vector<std::wstring> arguments;
    for (int i = 1; split != nullptr && i < count; ++i) arguments.emplace_back(split[i]);
    if (split != nullptr) LocalFree(split);

    Request request;
    const std::wstring problem = CheckArguments(arguments, &request);
    AppendLog(std::wstring(L"command line: ") + commandLine + L"\narguments: " +
              (problem.empty() ? std::wstring(L"ok") : L"bad (" + problem + L")") + L"\n\n");
    if (!problem.empty()) return 1;
    if (request.window == 0 || Environment(L"ZEL_BDAPISET_MODE") == L"silent") return 0;
    const int delay = _wtoi(Environment(L"ZEL_BDAPISET_DELAY").c_str());
    if (delay > 0) Sleep(static_cast<DWORD>(delay));
    PostMessageW(reinterpret_cast<HWND>(static_cast<UINT_PTR>(request.window)),
                 static_cast<UINT>(request.message), 0, request.on ? 1 : 0);
    return 0;
}
