// Benchmark of monitoring, against the simulated printer:
//  1. the median cost of one PrGetStatus poll through the library, beside the two BDGetStatus
//     calls it wraps made directly on an open channel, and beside those calls together with the
//     registry reads and writes every poll must make, made directly (the reply, its channel and
//     "ComStatus" stored in the printer's key; the key found in the user's printer list; the
//     sound switch and the status's notification setting read);
//  2. the processor time the status thread uses over a period of idle polling (a ready printer,
//     the usual 5-second period), beside the same process doing nothing for as long.
//   monitoring_bench [ROUNDS [SECONDS]]      defaults: 200 rounds, 60 seconds
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "api/exports.h"
#include "bench/bench_support.h"
#include "comm/bdapi.h"
#include "comm/detail_bd_status.h"
#include "foundation/registry_layout.h"
#include "foundation/status_store.h"

namespace {

using zelbench::Bind;

// The registry search in DirectRegistryWork compares each entry's name with this, ignoring case,
// so it must name the printer the scenario declares.
constexpr wchar_t kPrinter[] = L"KAVRO ZJ5000 series";
// Written as "\\r\\n" and "\\x0C", these sequences reach the scenario file as backslash text, not
// as control bytes.
constexpr char kScenario[] =
    "printer KAVRO ZJ5000 series\n"
    "port FILE:\n"
    "deviceid MFG:KAVRO;MDL:ZJ5000;\n"
    "channel 0x10000005 mode 0x3\n"
    "channel 0x4 mode 0x4\n"
    "status 0 text @BDC ST\\r\\nST:04;IQ:4B283C14;WR:10,11;INK:0001000300040005;\\x0C\n";

// Kernel and user time of this process so far, in milliseconds.
double ProcessCpuMs() {
    // Only kernel and user are used; created and exited are filled because GetProcessTimes
    // requires all four.
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) {
        // FILETIME counts 100-nanosecond units, so dividing by 1e4 gives milliseconds: 250,000
        // units is 25 ms.
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) /
               1e4;
    };
    return ms(kernel) + ms(user);
}

// The registry work of one poll, made directly.
bool DirectRegistryWork(const std::vector<BYTE>& reply, DWORD category) {
    namespace layout = zel::layout;
    HKEY list = nullptr;
    // Without the user's printer list the round returns false, counting as failed.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, layout::kLocalTargetList, 0, KEY_READ, &list) != 0) {
        return false;
    }
    std::wstring keyPath;
    // The loop runs until an entry's name matches or enumeration reports no more subkeys, so it
    // stops at the first match.
    for (DWORD index = 0; keyPath.empty(); ++index) {
        wchar_t entryName[256];
        DWORD length = 256;
        if (RegEnumKeyExW(list, index, entryName, &length, nullptr, nullptr, nullptr, nullptr) !=
            0) {
            break;
        }
        HKEY entry = nullptr;
        // An entry that cannot be opened is skipped, not treated as a failure.
        if (RegOpenKeyExW(list, entryName, 0, KEY_READ, &entry) != 0) continue;
        wchar_t name[260] = {};
        // One wchar_t is held back so the zero-filled buffer stays terminated even when the stored
        // name fills it; a missing value leaves it empty, which never matches.
        DWORD size = sizeof(name) - sizeof(wchar_t);
        RegQueryValueExW(entry, layout::kName, nullptr, nullptr, reinterpret_cast<BYTE*>(name),
                         &size);
        RegCloseKey(entry);
        if (lstrcmpiW(name, kPrinter) == 0) {
            keyPath = std::wstring(layout::kLocalTargetList) + L"\\" + entryName;
        }
    }
    RegCloseKey(list);
    HKEY key = nullptr;
    // Fails when no entry matched or the matched key cannot be opened for writing.
    if (keyPath.empty() ||
        RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ | KEY_SET_VALUE, &key) != 0) {
        return false;
    }
    const DWORD channel = 0x4;
    const DWORD fresh = zel::kComStatusFresh;
    // Write results are not checked, so only the opens decide whether the round fails.
    RegSetValueExW(key, layout::kStatus, 0, REG_BINARY, reply.data(),
                   static_cast<DWORD>(reply.size()));
    RegSetValueExW(key, layout::kChannel, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&channel),
                   sizeof(channel));
    RegSetValueExW(key, layout::kComStatus, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&fresh),
                   sizeof(fresh));
    DWORD sound = 0;
    DWORD size = sizeof(sound);
    // The sound and notification values are read only for their cost; nothing uses them.
    RegQueryValueExW(key, layout::kSoundNotifyEnable, nullptr, nullptr,
                     reinterpret_cast<BYTE*>(&sound), &size);
    HKEY notify = nullptr;
    DWORD notifies = 0;
    if (RegOpenKeyExW(key, layout::kNotifyKey, 0, KEY_READ, &notify) == 0) {
        wchar_t valueName[16];
        // The value is named by the category as three decimal digits: category 9 gives "009".
        wsprintfW(valueName, L"%03u", static_cast<unsigned>(category));
        size = sizeof(notifies);
        RegQueryValueExW(notify, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&notifies),
                         &size);
        RegCloseKey(notify);
    }
    RegCloseKey(key);
    return true;
}

void PollCost(int rounds) {
    HMODULE library = LoadLibraryW(L"zelmon.dll");
    const auto start = Bind<PrMonitoringStartFn>(library, "PrMonitoringStart");
    const auto getChannel = Bind<PrGetChannelFn>(library, "PrGetChannel");
    const auto getStatus = Bind<PrGetStatusFn>(library, "PrGetStatus");
    const auto end = Bind<PrMonitoringEndFn>(library, "PrMonitoringEnd");
    DWORD channel = 0;
    // Short-circuiting calls start only when all four exports were found; a missing export or a
    // nonzero result from start or getChannel ends the program before timing.
    if (!start || !getChannel || !getStatus || !end ||
        start(nullptr, kPrinter, kPrinter, L"FILE:", L"ZJ5000", L"", L"", nullptr) != 0 ||
        getChannel(&channel) != 0) {
        std::fprintf(stderr, "monitoring did not start\n");
        std::exit(1);
    }
    auto poll = [&] {
        BYTE popup = 0, sound = 0, printing = 0;
        int real = 0, simple = 0;
        // A poll succeeds only when PrGetStatus returns 1 and reports a nonzero real status; the
        // other outputs are discarded.
        return getStatus(0, &popup, &sound, &printing, &real, &simple) == 1 && real != 0;
    };
    // The same two library calls on a channel of our own.
    HMODULE bdapi = GetModuleHandleW(L"BDAPI.DLL");
    const auto open = Bind<zel::BdOpenChannelFn>(bdapi, "BDOpenChannel");
    const auto close = Bind<zel::BdCloseChannelFn>(bdapi, "BDCloseChannel");
    const auto status = Bind<zel::BdGetStatusFn>(bdapi, "BDGetStatus");
    const int handle = open(1, "KAVRO ZJ5000 series", 0x4);
    std::vector<BYTE> reply;
    auto direct = [&] {
        int size = 0;
        // A first call with no buffer learns the size; the second fills a buffer one byte larger.
        // Trimming to the returned length makes DirectRegistryWork store exactly the reply, e.g.
        // size 60 gives a 61-byte buffer cut back to 60.
        status(handle, nullptr, &size);
        reply.assign(static_cast<size_t>(size) + 1, 0);
        const int length = status(handle, reply.data(), &size);
        if (length <= 0) return false;
        reply.resize(static_cast<size_t>(length));
        return true;
    };
    // Status 20 of the scenario's reply: notification category 9.
    auto directWithRegistry = [&] { return direct() && DirectRegistryWork(reply, 9); };
    // Ten untimed warm-up rounds of poll and directWithRegistry keep first-call costs out of the
    // medians; their results are ignored.
    for (int i = 0; i < 10; ++i) {
        poll();
        directWithRegistry();
    }
    using Op = std::function<bool()>;
    const auto medians = zelbench::InterleavedMedianMicroseconds<3, Op>(
        rounds, {Op(poll), Op(direct), Op(directWithRegistry)});
    // Medians are read by index in the order the operations are listed.
    const double viaLibrary = medians[0];
    const double directly = medians[1];
    const double withRegistry = medians[2];
    // The channel is closed and monitoring ended before FreeLibrary, since end points into the
    // library being unloaded.
    close(handle);
    end();
    FreeLibrary(library);
    std::printf("rounds: %d\n", rounds);
    std::printf("PrGetStatus poll, median: %.1f us\n", viaLibrary);
    std::printf("two BDGetStatus calls made directly, median: %.1f us\n", directly);
    std::printf(
        "those calls and the poll's registry reads and writes made directly, median: "
        "%.1f us\n",
        withRegistry);
    // Above 1 means the library poll costs more than the bare calls plus registry work, e.g. 120
    // us against 100 us gives 1.20.
    std::printf("ratio to the calls and the registry work: %.2f\n", viaLibrary / withRegistry);
}

void IdleCpu(int seconds) {
    // A baseline: the same process asleep for the whole period, subtracted from the polling figure
    // at the end.
    double before = ProcessCpuMs();
    Sleep(static_cast<DWORD>(seconds) * 1000);
    const double idle = ProcessCpuMs() - before;

    zel::CDetailBdStatus poller(L"", zel::kBdKindPrinter, kPrinter);
    poller.Initialize(kPrinter, L"FILE:", L"ZJ5000", kPrinter);
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    before = ProcessCpuMs();
    poller.StartStatusThread(window, nullptr, nullptr);
    int reports = 0;
    const DWORD startTick = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right across a wrap of the 32-bit tick count.
    while (GetTickCount() - startTick < static_cast<DWORD>(seconds) * 1000) {
        // Waking on input or at least every 200 ms lets the loop drain messages and check the time
        // without spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
            // Only messages at or above WM_USER count as reports; the rest are removed without
            // being dispatched.
            if (msg.message >= WM_USER) ++reports;
        }
    }
    // The thread is ended before reading the time so its shutdown is counted in polling.
    poller.EndStatusThread(1);
    const double polling = ProcessCpuMs() - before;
    DestroyWindow(window);
    std::printf("idle process, %d s: %.1f ms of processor time\n", seconds, idle);
    std::printf(
        "status thread polling a ready printer every %d s, %d s: %.1f ms of processor "
        "time (%d reports)\n",
        poller.LocalPeriod(), seconds, polling, reports);
    // Extra processor time over wall time: 60 s, 30 ms polling and 6 ms idle give 24 / 60000 * 100
    // = 0.04 %.
    std::printf("status thread share of one processor: %.4f %%\n",
                (polling - idle) / (seconds * 1000.0) * 100.0);
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric or non-positive argument (atoi gives 0) is raised to 1; missing arguments
    // default to 200 rounds and 60 seconds.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    const std::wstring scenario =
        zelbench::PrepareSamplePrinter(kScenario, L"zel-monitoring-bench.scn");
    // An empty path means the sample printer could not be prepared, so nothing is measured.
    if (scenario.empty()) return 1;

    PollCost(rounds);
    IdleCpu(seconds);
    DeleteFileW(scenario.c_str());
    return 0;
}
