// zelkit-setup: registers the sample driver and its printer with the spooler.
//   zelkit-setup [install]      driver, printer "KAVRO ZJ5000 series" and its install folder
//   zelkit-setup remove         deletes the printer
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "kit/sampledriver/sample_driver_setup.h"

int wmain(int argc, wchar_t** argv) {
    const wchar_t* command = argc > 1 ? argv[1] : L"install";
    if (std::wcscmp(command, L"remove") == 0) {
        const bool removed = zelkit::RemoveSamplePrinter(zelkit::kSamplePrinterName);
        std::wprintf(L"%ls\n", removed ? L"printer removed" : L"no printer to remove");
        return removed ? 0 : 1;
    }
    if (std::wcscmp(command, L"install") != 0) {
        std::fwprintf(stderr, L"usage: zelkit-setup [install|remove]\n");
        return 2;
    }
    std::wstring error;
    if (!zelkit::InstallSampleDriver(zelkit::SampleDriverSetup{}, &error)) {
        std::fwprintf(stderr, L"zelkit-setup: %ls\n", error.c_str());
        return 1;
    }
    std::wprintf(L"sample driver and printer \"%ls\" are installed\n", zelkit::kSamplePrinterName);
    return 0;
}
