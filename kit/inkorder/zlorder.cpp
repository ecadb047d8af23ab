// ZLORDER.EXE, the ink-order program as the monitor library expects it: the install data names it
// as "DepExe", the status window starts it with "/FU" and an option file, and it shows the ink
// order notice through zelmon.dll's PrMeridoPopUp, which only answers the program so named.
//
// ZEL_INKORDER_LOG names a file that each start appends one block to (UTF-8): "command line: ...",
// "option file: ..." with the file's text (line feeds written as "\n"), then "PrMeridoPopUp: N"
// after the notice, and an empty line. The option file is read and deleted, as it is meant for
// one start. ZEL_INKORDER_LIBRARY names the library to load (default zelmon.dll by the usual
// search); ZEL_INKORDER_NOTICE=0 records without showing the notice.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "kit/common/log_append.h"
#include "kit/common/program_records.h"

namespace {

struct InkOrderArgs {
    LPCWSTR lpszMode;
    LPCWSTR lpszInkLeft;
    LPCWSTR lpszColorNotifyCode;
    LPCWSTR lpszInkCode;
};
using PrMeridoPopUpFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, const InkOrderArgs*);

// The quoted value after "/FU".
std::wstring OptionFileOf(const std::wstring& line) {
    const size_t option = line.find(L"/FU");
    if (option == std::wstring::npos) return std::wstring();
    const size_t open = line.find(L'"', option);
    if (open == std::wstring::npos) return std::wstring();
    const size_t close = line.find(L'"', open + 1);
    return close == std::wstring::npos ? std::wstring() : line.substr(open + 1, close - open - 1);
}

// Lines of the form [blanks]/NAME "value".
std::map<std::wstring, std::wstring> Options(const std::wstring& text) {
    std::map<std::wstring, std::wstring> options;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(start, end - start);
        start = end + 1;
        const size_t slash = line.find(L'/');
        if (slash == std::wstring::npos) continue;
        const size_t nameEnd = line.find_first_of(L" \"", slash);
        const std::wstring name = line.substr(
            slash + 1, nameEnd == std::wstring::npos ? std::wstring::npos : nameEnd - slash - 1);
        const size_t open = line.find(L'"', slash);
        const size_t close = open == std::wstring::npos ? open : line.find(L'"', open + 1);
        options[name] =
            close == std::wstring::npos ? std::wstring() : line.substr(open + 1, close - open - 1);
    }
    return options;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring logPath = zelkit::Environment(L"ZEL_INKORDER_LOG");
    const std::wstring line = GetCommandLineW();
    std::wstring block = L"command line: " + zelkit::EscapedLineBreaks(line) + L"\n";
    const std::wstring file = OptionFileOf(line);
    std::wstring text;
    if (!file.empty()) {
        const bool read = zelkit::ReadUtf16File(file, &text);
        block +=
            L"option file: " + (read ? zelkit::EscapedLineBreaks(text) : L"(unreadable)") + L"\n";
        if (read) DeleteFileW(file.c_str());
    }
    zelkit::AppendUtf8(logPath, block);
    int answer = -1;
    if (!text.empty() && zelkit::Environment(L"ZEL_INKORDER_NOTICE") != L"0") {
        std::map<std::wstring, std::wstring> options = Options(text);
        std::wstring library = zelkit::Environment(L"ZEL_INKORDER_LIBRARY");
        if (library.empty()) library = L"zelmon.dll";
        HMODULE zelmon = LoadLibraryW(library.c_str());
        const auto popUp = zelmon == nullptr
                               ? nullptr
                               : reinterpret_cast<PrMeridoPopUpFn>(reinterpret_cast<void*>(
                                     GetProcAddress(zelmon, "PrMeridoPopUp")));
        if (popUp != nullptr) {
            const InkOrderArgs args{options[L"T"].c_str(), options[L"L"].c_str(),
                                    options[L"N"].c_str(), options[L"IC"].c_str()};
            answer = popUp(options[L"P"].c_str(), options[L"D"].c_str(), options[L"O"].c_str(),
                           options[L"M"].c_str(), &args);
        }
        if (zelmon != nullptr) FreeLibrary(zelmon);
    }
    zelkit::AppendUtf8(logPath, L"PrMeridoPopUp: " + std::to_wstring(answer) + L"\n\n");
    return 0;
}
