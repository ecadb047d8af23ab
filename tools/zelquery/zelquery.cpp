// zelquery: asks a printer for its status through the monitor library, as the driver's programs
// do.
//   zelquery PRINTER                       one status reply, in hex, as text and decoded
//   zelquery --watch PRINTER [--seconds N] monitors the printer until Ctrl+C (or N seconds) and
//                                          prints a line whenever the answer changes
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "api/exports.h"
#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/spooler_info.h"
#include "foundation/text_convert.h"
#include "tools/zelquery/query_result_text.h"

namespace {

HANDLE g_stop = nullptr;

BOOL WINAPI OnConsoleControl(DWORD) {
    if (g_stop != nullptr) SetEvent(g_stop);
    return TRUE;
}

template <class Fn>
Fn Bind(HMODULE library, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

int QueryOnce(HMODULE library, const char* printer) {
    const auto getStatus = Bind<PrGetPrinterStatusFn>(library, "PrGetPrinterStatus");
    const auto release = Bind<PrReleasePrinterStatusFn>(library, "PrReleasePrinterStatus");
    if (getStatus == nullptr || release == nullptr) {
        std::fprintf(stderr, "zelquery: zelmon.dll lacks the status query exports\n");
        return 3;
    }
    LPBYTE reply = nullptr;
    const int result = getStatus(printer, &reply);
    int exitCode = 0;
    std::printf("printer: %s\n", printer);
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
    return exitCode;
}

// The ink levels of the reply the library stored last in the printer's key.
std::string StoredInkLevels(const std::wstring& printer) {
    std::wstring keyPath;
    if (zel::FindPrinterKey(printer, false, &keyPath) != zel::kKeyFound) return std::string();
    zel::RegistryKey key(HKEY_CURRENT_USER, keyPath, false);
    DWORD size = 0;
    const auto reply = key.QueryStatus(&size);
    return reply ? zelquery::InkLevelsText(reply.get(), size) : std::string();
}

struct Exports {
    PrMonitoringStartFn start;
    PrGetChannelFn getChannel;
    PrCheckModelIDFn checkModel;
    PrGetTimerValueFn getTimer;
    PrGetStatusFn getStatus;
    PrMonitoringEndFn end;
};

int Watch(HMODULE library, const char* printerName, int seconds) {
    const Exports pr{Bind<PrMonitoringStartFn>(library, "PrMonitoringStart"),
                     Bind<PrGetChannelFn>(library, "PrGetChannel"),
                     Bind<PrCheckModelIDFn>(library, "PrCheckModelID"),
                     Bind<PrGetTimerValueFn>(library, "PrGetTimerValue"),
                     Bind<PrGetStatusFn>(library, "PrGetStatus"),
                     Bind<PrMonitoringEndFn>(library, "PrMonitoringEnd")};
    if (!pr.start || !pr.getChannel || !pr.checkModel || !pr.getTimer || !pr.getStatus || !pr.end) {
        std::fprintf(stderr, "zelquery: zelmon.dll lacks the monitoring exports\n");
        return 3;
    }
    const std::wstring printer = zel::FromSystemCodePage(printerName);
    const auto info = zel::ReadPrinterInfo(printer);
    if (!info) {
        std::fprintf(stderr, "zelquery: the spooler does not know the printer \"%s\"\n",
                     printerName);
        return 1;
    }
    const std::wstring model = zel::GetPrivateRegString(
        printer, zel::ZelDriverKey(info->driverName), zel::layout::kModelId);
    std::printf("watching: %s (driver %ls, port %ls, model %ls)\n", printerName,
                info->driverName.c_str(), info->portName.c_str(), model.c_str());
    if (pr.start(nullptr, printer.c_str(), info->driverName.c_str(), info->portName.c_str(),
                 model.c_str(), L"", L"", nullptr) != 0) {
        std::printf("monitoring could not start\n");
        return 1;
    }
    DWORD channel = 0;
    const int channelResult = pr.getChannel(&channel);
    std::printf("channel: %s 0x%lX\n", channelResult == 0 ? "open" : "none",
                static_cast<unsigned long>(channel));
    static const char* const kModel[] = {"cannot tell", "same", "different"};
    const int modelResult = pr.checkModel();
    std::printf("model: %s\n", modelResult >= 0 && modelResult <= 2 ? kModel[modelResult] : "?");
    int network = 0;
    int period = pr.getTimer(channel, &network);
    std::printf("polling: every %d s%s\n", period, network ? " (network)" : "");
    if (period <= 0) period = 5;
    std::fflush(stdout);

    const DWORD startTick = GetTickCount();
    std::string last;
    for (;;) {
        zelquery::WatchSample sample;
        BYTE popup = 0, sound = 0, printing = 0;
        sample.result = pr.getStatus(0, &popup, &sound, &printing, &sample.realStatusNo,
                                     &sample.simpleStatusNo);
        sample.popup = popup != 0;
        sample.sound = sound != 0;
        sample.printing = printing;
        if (sample.result == 1 && sample.realStatusNo != 0) sample.inks = StoredInkLevels(printer);
        const std::string line = zelquery::DescribeWatchSample(sample);
        if (line != last) {
            const std::time_t now = std::time(nullptr);
            char stamp[16] = {};
            std::strftime(stamp, sizeof(stamp), "%H:%M:%S", std::localtime(&now));
            std::printf("%s  %s\n", stamp, line.c_str());
            std::fflush(stdout);
            last = line;
        }
        // While a job prints the driver's programs look every second.
        const DWORD waitMs = (printing != 0 ? 1 : period) * 1000;
        if (seconds > 0) {
            const DWORD elapsed = GetTickCount() - startTick;
            if (elapsed >= static_cast<DWORD>(seconds) * 1000) break;
        }
        if (WaitForSingleObject(g_stop, waitMs) == WAIT_OBJECT_0) break;
    }
    pr.end();
    std::printf("monitoring ended\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool watch = argc >= 3 && std::strcmp(argv[1], "--watch") == 0;
    int seconds = 0;
    if (watch && argc == 5 && std::strcmp(argv[3], "--seconds") == 0) {
        seconds = std::atoi(argv[4]);
    }
    if (!(argc == 2 && argv[1][0] != '-') &&
        !(watch && (argc == 3 || (argc == 5 && seconds > 0)))) {
        std::fprintf(stderr,
                     "usage: zelquery PRINTER\n       zelquery --watch PRINTER "
                     "[--seconds N]\n");
        return 2;
    }
    HMODULE library = LoadLibraryW(L"zelmon.dll");
    if (library == nullptr) {
        std::fprintf(stderr, "zelquery: zelmon.dll could not be loaded (error %lu)\n",
                     GetLastError());
        return 3;
    }
    int exitCode = 0;
    if (watch) {
        g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
        exitCode = Watch(library, argv[2], seconds);
        SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
        CloseHandle(g_stop);
    } else {
        exitCode = QueryOnce(library, argv[1]);
    }
    FreeLibrary(library);
    return exitCode;
}
