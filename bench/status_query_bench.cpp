// Benchmark: the median cost of one PrGetPrinterStatus beside the cost of the same bidirectional
// library calls made directly (load, bind, initialise, device ID, channel list, open, status,
// close, release, unload), against the simulated printer.
//   status_query_bench [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/exports.h"
#include "bench/bench_support.h"
#include "comm/bdapi.h"

namespace {

using zelbench::Bind;
using zelbench::MedianMicroseconds;

constexpr char kScenario[] =
    "printer KAVRO ZJ5000 series\n"
    "deviceid MFG:KAVRO;MDL:ZJ5000;\n"
    "channel 0x10000005 mode 0x3\n"
    "channel 0x4 mode 0x4\n"
    "status 0 text @BDC ST\\r\\nST:04;ER:NO;IQ:75,40,60,20;\\r\\n\n";

// The library calls of one query, made directly.
bool DirectQuery() {
    const char* name = "KAVRO ZJ5000 series";
    HMODULE module = LoadLibraryW(L"BDAPI.DLL");
    if (module == nullptr) return false;
    auto initialize = Bind<zel::BdInitializeFn>(module, "BDInitialize");
    auto release = Bind<zel::BdReleaseFn>(module, "BDRelease");
    auto channels = Bind<zel::BdGetAvailableChannelFn>(module, "BDGetAvailableChannel");
    auto open = Bind<zel::BdOpenChannelFn>(module, "BDOpenChannel");
    auto close = Bind<zel::BdCloseChannelFn>(module, "BDCloseChannel");
    auto status = Bind<zel::BdGetStatusFn>(module, "BDGetStatus");
    auto deviceId = Bind<zel::BdGetDeviceIdFn>(module, "BDGetDeviceID");
    bool ok = false;
    if (initialize && release && channels && open && close && status && deviceId &&
        initialize() == 0) {
        int size = 0;
        deviceId(1, name, nullptr, &size);
        std::vector<char> id(static_cast<size_t>(size) + 1);
        deviceId(1, name, id.data(), &size);
        size = 0;
        channels(1, name, nullptr, &size);
        std::vector<char> list(static_cast<size_t>(size) + 1);
        channels(1, name, list.data(), &size);
        const int handle = open(1, name, 0x4);
        size = 0;
        status(handle, nullptr, &size);
        HGLOBAL block = GlobalAlloc(GPTR, static_cast<SIZE_T>(size) + 1);
        ok = status(handle, block, &size) > 0;
        GlobalFree(block);
        close(handle);
        release();
    }
    FreeLibrary(module);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const std::wstring scenario = zelbench::PrepareSamplePrinter(kScenario, L"zel-bench.scn");
    if (scenario.empty()) return 1;

    HMODULE library = LoadLibraryW(L"zelmon.dll");
    auto getStatus = Bind<PrGetPrinterStatusFn>(library, "PrGetPrinterStatus");
    auto releaseStatus = Bind<PrReleasePrinterStatusFn>(library, "PrReleasePrinterStatus");
    if (getStatus == nullptr || releaseStatus == nullptr) return 1;
    auto viaLibrary = [&] {
        LPBYTE reply = nullptr;
        const int result = getStatus("KAVRO ZJ5000 series", &reply);
        releaseStatus(reply);
        return result > 0;
    };

    for (int i = 0; i < 10; ++i) {  // warm the system's caches
        viaLibrary();
        DirectQuery();
    }
    const double query = MedianMicroseconds(rounds, viaLibrary);
    const double direct = MedianMicroseconds(rounds, DirectQuery);
    std::printf("rounds: %d\n", rounds);
    std::printf("PrGetPrinterStatus, median: %.1f us\n", query);
    std::printf("same library calls made directly, median: %.1f us\n", direct);
    std::printf("ratio: %.2f\n", query / direct);
    FreeLibrary(library);
    DeleteFileW(scenario.c_str());
    return 0;
}
