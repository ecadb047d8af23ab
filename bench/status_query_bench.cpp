// Benchmark: the median cost of one PrGetPrinterStatus beside the cost of the same bidirectional
// library calls made directly (load, bind, initialise, device ID, channel list, open, status,
// close, release, unload) plus one lookup of the printer's driver made directly (its driver
// information from the spooler, the data file's entry naming the install data, that file read
// whole): the least a query that reads the driver's settings must do. Against the simulated
// printer.
//   status_query_bench [ROUNDS]
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "api/exports.h"
#include "bench/bench_support.h"
#include "comm/bdapi.h"

namespace {

using zelbench::Bind;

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

// One driver lookup: the printer's driver information (level 3), the install data file that its
// data file names, and that file's bytes.
bool DirectDriverLookup() {
    HANDLE printer = nullptr;
    wchar_t name[] = L"KAVRO ZJ5000 series";
    if (!OpenPrinterW(name, &printer, nullptr)) return false;
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    const BOOL read =
        needed > 0 && GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed);
    ClosePrinter(printer);
    if (!read) return false;
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
    std::wstring folder(info->pDriverPath);
    folder.resize(folder.rfind(L'\\'));
    wchar_t installData[65] = {};
    GetPrivateProfileStringW(L"User Mode Printer Driver Information", L"SADatI", L"", installData,
                             65, info->pDataFile);
    HANDLE file = CreateFileW((folder + L"\\" + installData).c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<char> bytes(GetFileSize(file, nullptr));
    DWORD got = 0;
    const BOOL whole =
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    return whole && got == bytes.size() && got > 0;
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

    auto directWithLookup = [] { return DirectQuery() && DirectDriverLookup(); };
    for (int i = 0; i < 10; ++i) {  // warm the system's caches
        viaLibrary();
        directWithLookup();
    }
    using Op = std::function<bool()>;
    const auto medians = zelbench::InterleavedMedianMicroseconds<4, Op>(
        rounds, {Op(viaLibrary), Op(DirectQuery), Op(DirectDriverLookup), Op(directWithLookup)});
    const double query = medians[0];
    const double direct = medians[1];
    const double lookup = medians[2];
    const double least = medians[3];
    std::printf("rounds: %d\n", rounds);
    std::printf("PrGetPrinterStatus, median: %.1f us\n", query);
    std::printf("same library calls made directly, median: %.1f us\n", direct);
    std::printf("one driver lookup made directly, median: %.1f us\n", lookup);
    std::printf("library calls and one driver lookup made directly, median: %.1f us\n", least);
    std::printf("ratio to the library calls and one driver lookup: %.2f\n", query / least);
    std::printf("ratio to the library calls alone: %.2f\n", query / direct);
    FreeLibrary(library);
    DeleteFileW(scenario.c_str());
    return 0;
}
