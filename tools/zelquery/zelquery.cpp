// zelquery: asks a printer for its status through the monitor library, as the driver's programs
// do, and prints the reply.
//   zelquery PRINTER
#include <windows.h>

#include <cstdio>
#include <string>

#include "api/exports.h"
#include "tools/zelquery/query_result_text.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zelquery PRINTER\n");
        return 2;
    }
    HMODULE library = LoadLibraryW(L"zelmon.dll");
    if (library == nullptr) {
        std::fprintf(stderr, "zelquery: zelmon.dll could not be loaded (error %lu)\n",
                     GetLastError());
        return 3;
    }
    auto getStatus = reinterpret_cast<PrGetPrinterStatusFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "PrGetPrinterStatus")));
    auto release = reinterpret_cast<PrReleasePrinterStatusFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "PrReleasePrinterStatus")));
    if (getStatus == nullptr || release == nullptr) {
        std::fprintf(stderr, "zelquery: zelmon.dll lacks the status query exports\n");
        FreeLibrary(library);
        return 3;
    }

    LPBYTE reply = nullptr;
    const int result = getStatus(argv[1], &reply);
    int exitCode = 0;
    std::printf("printer: %s\n", argv[1]);
    if (result > 0 && reply != nullptr) {
        const auto count = static_cast<size_t>(result);
        std::printf("reply: %d bytes\n", result);
        std::printf("%s", zelquery::HexLines(reply, count).c_str());
        std::printf("text: %s\n", zelquery::EscapedText(reply, count).c_str());
        std::printf("%s", zelquery::DescribeStatus(reply, count).c_str());
    } else {
        std::printf("failed (%d): %s\n", result, zelquery::DescribeQueryFailure(result).c_str());
        exitCode = 1;
    }
    release(reply);
    FreeLibrary(library);
    return exitCode;
}
