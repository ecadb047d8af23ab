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
#include "kit/common/log_append.h"
#include "kit/common/program_records.h"

namespace {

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

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring logPath = zelkit::Environment(L"ZEL_RECORD_LOG");
    if (logPath.empty()) return 0;
    const std::wstring line = GetCommandLineW();
    std::wstring block = L"command line: " + zelkit::EscapedLineBreaks(line) + L"\n";
    const std::wstring file = ParameterFileOption(line);
    if (!file.empty()) {
        std::wstring text;
        block += L"parameter file: " +
                 (zelkit::ReadUtf16File(file, &text) ? zelkit::EscapedLineBreaks(text)
                                                     : L"(unreadable)") +
                 L"\n";
    }
    zelkit::AppendUtf8(logPath, block + L"\n");
    return 0;
}
