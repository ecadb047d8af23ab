// ZLINKMON.EXE, stand-in for the driver's ink monitor program, which the monitor library starts
// for one ink that ran low or out.
//
// ZEL_INKMON_LOG names a file that each start appends one block to (UTF-8): "program: " and the
// path it runs from, "command line: ...", "option file: ..." with the file's UTF-16 text up to its
// first zero (line feeds written as
// "\n"; "(unreadable)" when it cannot be read), then an empty line. When ZEL_INKMON_PACKAGE_POPUP
// is 1 it calls PrPackagePopUp of the monitor library (ZEL_INKMON_LIBRARY, else "zelmon.dll")
// with the printer, driver, port, model, ink index and kind of its options, as the real program
// does, and records "PrPackagePopUp: <answer>", or "PrPackagePopUp: not exported" or
// "PrPackagePopUp: library not loaded".
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "kit/common/log_append.h"
#include "kit/common/program_records.h"

namespace {

using PrPackagePopUpFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);

// The quoted value after an option ("/FU \"...\"", "/p\"...\""); the option's case counts.
std::wstring QuotedValue(const std::wstring& text, const std::wstring& option) {
    for (size_t at = text.find(option); at != std::wstring::npos; at = text.find(option, at + 1)) {
        size_t start = at + option.size();
        while (start < text.size() && text[start] == L' ') ++start;
        if (start >= text.size() || text[start] != L'"') continue;
        const size_t close = text.find(L'"', start + 1);
        if (close == std::wstring::npos) return std::wstring();
        return text.substr(start + 1, close - start - 1);
    }
    return std::wstring();
}

std::wstring CallPackagePopUp(const std::wstring& options) {
    std::wstring library = zelkit::Environment(L"ZEL_INKMON_LIBRARY");
    if (library.empty()) library = L"zelmon.dll";
    HMODULE module = LoadLibraryW(library.c_str());
    if (module == nullptr) return L"library not loaded";
    const auto popUp = reinterpret_cast<PrPackagePopUpFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "PrPackagePopUp")));
    std::wstring answer = L"not exported";
    if (popUp != nullptr) {
        const int result =
            popUp(QuotedValue(options, L"/p").c_str(), QuotedValue(options, L"/d").c_str(),
                  QuotedValue(options, L"/o").c_str(), QuotedValue(options, L"/m").c_str(),
                  QuotedValue(options, L"/X").c_str(), QuotedValue(options, L"/PS").c_str());
        answer = std::to_wstring(result);
    }
    FreeLibrary(module);
    return answer;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring logPath = zelkit::Environment(L"ZEL_INKMON_LOG");
    const std::wstring line = GetCommandLineW();
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring block = L"program: " + std::wstring(self) + L"\n";
    block += L"command line: " + zelkit::EscapedLineBreaks(line) + L"\n";
    std::wstring options;
    const std::wstring file = QuotedValue(line, L"/FU");
    const bool read = !file.empty() && zelkit::ReadUtf16File(file, &options);
    block +=
        L"option file: " + (read ? zelkit::EscapedLineBreaks(options) : L"(unreadable)") + L"\n";
    if (read && zelkit::Environment(L"ZEL_INKMON_PACKAGE_POPUP") == L"1") {
        block += L"PrPackagePopUp: " + CallPackagePopUp(options) + L"\n";
    }
    if (!logPath.empty()) zelkit::AppendUtf8(logPath, block + L"\n");
    return 0;
}
