// ZLSAMEDRV.EXE, the ink-order program as far as its menu start goes:
//   ZLSAMEDRV.EXE LIBRARY DRIVER MODEL MODE   loads the monitor library and calls PrMeridSameDrvs
//                                             with the driver, model and mode (exit code: its
//                                             answer, 90 when the library or entry is missing);
//   started again by that call (its command line holds " /A " or " /ASMRT "), it appends its
//   command line as one UTF-8 line to the file ZEL_SAMEDRV_LOG names and ends.
#include <windows.h>

#include <string>

#include "kit/common/log_append.h"
#include "kit/common/program_records.h"

namespace {

using SameDriversFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR);

void Record(const std::wstring& line) {
    // Copies for several printers may write at once.
    zelkit::AppendUtf8(zelkit::Environment(L"ZEL_SAMEDRV_LOG"), line + L"\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring line = GetCommandLineW();
    if (line.find(L" /A ") != std::wstring::npos || line.find(L" /ASMRT ") != std::wstring::npos) {
        Record(line);
        return 0;
    }
    if (argc != 5) return 91;
    HMODULE library = LoadLibraryW(argv[1]);
    if (library == nullptr) return 90;
    auto sameDrivers = reinterpret_cast<SameDriversFn>(GetProcAddress(library, "PrMeridSameDrvs"));
    if (sameDrivers == nullptr) return 90;
    const int answer = sameDrivers(argv[2], argv[3], argv[4]);
    FreeLibrary(library);
    return answer;
}
