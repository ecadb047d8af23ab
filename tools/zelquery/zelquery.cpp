// zelquery: asks a printer for its status through the monitor library, as the driver's programs
// do.
//   zelquery [--json] PRINTER                        one status reply, in hex, as text and decoded
//   zelquery --watch [--json] PRINTER [--seconds N]  monitors the printer until Ctrl+C (or N
//                                                    seconds); a line whenever the answer changes
//   zelquery --list [--json]                         the printers the monitor can watch, and why
//                                                    it cannot watch the others
//   zelquery --links [--json] PRINTER                the printer's web address of every link
//                                                    category
//   zelquery --cartridges [--json] PRINTER           the silent genuine-cartridge check: each
//                                                    cartridge's colour, code and verdict
// With --json every output is a JSON object on one line (JSON Lines in the watch mode).
#include <windows.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "api/exports.h"
#include "cartridge/genuine_cartridge_check.h"
#include "foundation/module_location.h"
#include "tools/zelquery/cartridge_output.h"
#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/spooler_info.h"
#include "foundation/text_convert.h"
#include "tools/zelquery/command_options.h"
#include "tools/zelquery/job_progress_probe.h"
#include "tools/zelquery/link_output.h"
#include "tools/zelquery/printer_list_output.h"
#include "tools/zelquery/printer_survey.h"
#include "tools/zelquery/query_result_json.h"
#include "tools/zelquery/query_result_text.h"
#include "tools/zelquery/watch_event_json.h"

namespace {

using zelquery::Json;

// Manual-reset event that main creates only for the watch mode. The console handler sets it and
// Watch's wait ends on it; once set, it stays set, so the loop stops at its next wait.
HANDLE g_stop = nullptr;

// Returning TRUE reports the Ctrl+C or Ctrl+Break as handled, so the process is not ended at once
// and Watch can still reach PrMonitoringEnd.
BOOL WINAPI OnConsoleControl(DWORD) {
    if (g_stop != nullptr) SetEvent(g_stop);
    return TRUE;
}

// Gives null when the DLL lacks the export; callers check for null and report GetLastError. The
// cast goes through void* to turn GetProcAddress's result into the wanted function type.
template <class Fn>
Fn Bind(HMODULE library, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Flushed at once, so each JSON line reaches a pipe as soon as it is printed rather than when the
// buffer fills.
void PrintJson(const Json& value) {
    std::printf("%s\n", zelquery::JsonText(value).c_str());
    std::fflush(stdout);
}

// The time of a watch line: local for the text, UTC in ISO 8601 for JSON.
std::string Now(bool json) {
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    if (json) {
        std::strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    } else {
        std::strftime(stamp, sizeof(stamp), "%H:%M:%S", std::localtime(&now));
    }
    return stamp;
}

int QueryOnce(HMODULE library, const std::string& printer, bool json) {
    // The library gets the name in the system code page as typed; JSON shows it as UTF-8 after a
    // round trip through wide text.
    const std::string printerUtf8 = zel::ToUtf8(zel::FromSystemCodePage(printer));
    const auto getStatus = Bind<PrGetPrinterStatusFn>(library, "PrGetPrinterStatus");
    const auto release = Bind<PrReleasePrinterStatusFn>(library, "PrReleasePrinterStatus");
    if (getStatus == nullptr || release == nullptr) {
        if (json) {
            PrintJson({{"printer", printerUtf8},
                       {"error", zelquery::ErrorObject("GetProcAddress", GetLastError(),
                                                       "zelmon.dll lacks the status query "
                                                       "exports.")}});
        } else {
            std::fprintf(stderr, "zelquery: zelmon.dll lacks the status query exports\n");
        }
        // Exit code 3 means the library cannot serve the mode; main uses the same code when
        // zelmon.dll cannot be loaded.
        return 3;
    }
    LPBYTE reply = nullptr;
    const int result = getStatus(printer.c_str(), &reply);
    // A positive result is the reply's length in bytes. A zero or negative result, or a null
    // reply, counts as a failure and is described by DescribeQueryFailure.
    const bool answered = result > 0 && reply != nullptr;
    const auto count = static_cast<size_t>(answered ? result : 0);
    if (json) {
        PrintJson(answered ? zelquery::StatusReplyJson(printerUtf8, reply, count)
                           : zelquery::QueryFailureJson(printerUtf8, result));
    } else {
        std::printf("printer: %s\n", printer.c_str());
        if (answered) {
            std::printf("reply: %d bytes\n", result);
            std::printf("%s", zelquery::HexLines(reply, count).c_str());
            std::printf("text: %s\n", zelquery::EscapedText(reply, count).c_str());
            std::printf("%s", zelquery::DescribeStatus(reply, count).c_str());
        } else {
            std::printf("failed (%d): %s\n", result,
                        zelquery::DescribeQueryFailure(result).c_str());
        }
    }
    // The reply goes back to the library's release export on both paths, after the last use of its
    // bytes.
    release(reply);
    // Exit code 0 for a reply, 1 for a failed query.
    return answered ? 0 : 1;
}

// The reply the library stored last in the printer's key; empty when there is none.
std::string StoredReply(const std::wstring& printer) {
    std::wstring keyPath;
    // A printer with no key gives an empty reply, which the watch loop treats as having no ink
    // levels.
    if (zel::FindPrinterKey(printer, false, &keyPath) != zel::kKeyFound) return std::string();
    zel::RegistryKey key(HKEY_CURRENT_USER, keyPath, false);
    DWORD size = 0;
    const auto reply = key.QueryStatus(&size);
    // The length comes from size rather than from a terminator, so bytes after an embedded zero
    // are kept.
    return reply ? std::string(reinterpret_cast<const char*>(reply.get()), size) : std::string();
}

// The pointer stays valid only while the string lives and is not changed.
const unsigned char* Bytes(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// The six monitoring exports Watch needs; all of them must be found before monitoring starts.
struct Exports {
    PrMonitoringStartFn start;
    PrGetChannelFn getChannel;
    PrCheckModelIDFn checkModel;
    PrGetTimerValueFn getTimer;
    PrGetStatusFn getStatus;
    PrMonitoringEndFn end;
};

int Watch(HMODULE library, const zelquery::CommandOptions& options) {
    const bool json = options.json;
    const Exports pr{Bind<PrMonitoringStartFn>(library, "PrMonitoringStart"),
                     Bind<PrGetChannelFn>(library, "PrGetChannel"),
                     Bind<PrCheckModelIDFn>(library, "PrCheckModelID"),
                     Bind<PrGetTimerValueFn>(library, "PrGetTimerValue"),
                     Bind<PrGetStatusFn>(library, "PrGetStatus"),
                     Bind<PrMonitoringEndFn>(library, "PrMonitoringEnd")};
    // Any missing export stops the watch before PrMonitoringStart, so PrMonitoringEnd is only ever
    // called after a successful start.
    if (!pr.start || !pr.getChannel || !pr.checkModel || !pr.getTimer || !pr.getStatus || !pr.end) {
        if (json) {
            PrintJson(zelquery::WatchErrorJson(
                Now(true), zelquery::ErrorObject("GetProcAddress", GetLastError(),
                                                 "zelmon.dll lacks the monitoring "
                                                 "exports.")));
        } else {
            std::fprintf(stderr, "zelquery: zelmon.dll lacks the monitoring exports\n");
        }
        return 3;
    }
    const char* printerName = options.printer.c_str();
    const std::wstring printer = zel::FromSystemCodePage(options.printer);
    const auto info = zel::ReadPrinterInfo(printer);
    // The spooler's driver and port names are needed both for PrMonitoringStart and for finding
    // the model ID in the driver's registry values.
    if (!info) {
        const DWORD error = GetLastError();
        if (json) {
            PrintJson(zelquery::WatchErrorJson(
                Now(true), zelquery::ErrorObject("OpenPrinter", static_cast<long>(error),
                                                 "The spooler does not know the printer \"" +
                                                     zel::ToUtf8(printer) + "\".")));
        } else {
            std::fprintf(stderr, "zelquery: the spooler does not know the printer \"%s\"\n",
                         printerName);
        }
        return 1;
    }
    const std::wstring model = zel::GetPrivateRegString(
        printer, zel::ZelDriverKey(info->driverName), zel::layout::kModelId);
    if (json) {
        PrintJson(zelquery::WatchStartJson(Now(true), zel::ToUtf8(printer),
                                           zel::ToUtf8(info->driverName),
                                           zel::ToUtf8(info->portName), zel::ToUtf8(model)));
    } else {
        std::printf("watching: %s (driver %ls, port %ls, model %ls)\n", printerName,
                    info->driverName.c_str(), info->portName.c_str(), model.c_str());
    }
    // Only a result of 0 lets the watch go on. The channel, model-check and timer calls below
    // follow it in that order, and no status is polled before them.
    const int startResult = pr.start(nullptr, printer.c_str(), info->driverName.c_str(),
                                     info->portName.c_str(), model.c_str(), L"", L"", nullptr);
    if (startResult != 0) {
        if (json) {
            PrintJson(zelquery::WatchErrorJson(
                Now(true), zelquery::ErrorObject("PrMonitoringStart", startResult,
                                                 "Monitoring could not start: the printer's "
                                                 "information is incomplete or the bidirectional "
                                                 "library is not usable.")));
        } else {
            std::printf("monitoring could not start\n");
        }
        return 1;
    }
    DWORD channel = 0;
    const int channelResult = pr.getChannel(&channel);
    const int modelResult = pr.checkModel();
    int network = 0;
    const int timerValue = pr.getTimer(channel, &network);
    // A timer value of 0 or below falls back to polling every 5 seconds. The text line prints the
    // raw timer value, while JSON gives both it and the period used.
    const int period = timerValue > 0 ? timerValue : 5;
    if (json) {
        const std::string now = Now(true);
        PrintJson(zelquery::WatchChannelJson(now, channelResult, channel));
        PrintJson(zelquery::WatchModelCheckJson(now, modelResult));
        PrintJson(zelquery::WatchPollingJson(now, timerValue, period, network != 0));
    } else {
        static const char* const kModel[] = {"cannot tell", "same", "different"};
        std::printf("channel: %s 0x%lX\n", channelResult == 0 ? "open" : "none",
                    static_cast<unsigned long>(channel));
        std::printf("model: %s\n",
                    modelResult >= 0 && modelResult <= 2 ? kModel[modelResult] : "?");
        std::printf("polling: every %d s%s\n", timerValue, network ? " (network)" : "");
        std::fflush(stdout);
    }

    // The printer's job and its progress, when the printer has a progress interface.
    zelquery::JobProgressProbe jobs(printer, info->portName);
    // Start of the --seconds bound. The unsigned subtraction below keeps the elapsed time right
    // across GetTickCount's wrap.
    const DWORD startTick = GetTickCount();
    // The last printed status and job lines, in their time-less form. A status line is never
    // empty, so the first poll is always printed.
    std::string last;
    std::string lastJob;
    for (;;) {
        zelquery::WatchSample sample;
        BYTE popup = 0, sound = 0, printing = 0;
        // Result 1 means a status was answered. The BYTE outputs are widened into the sample, and
        // printing keeps its raw value for the no-record case.
        sample.result = pr.getStatus(0, &popup, &sound, &printing, &sample.realStatusNo,
                                     &sample.simpleStatusNo);
        sample.popup = popup != 0;
        sample.sound = sound != 0;
        sample.printing = printing;
        std::string stored;
        // The stored reply is read only for an answered, non-error status, the same condition
        // under which WatchStatusJson lists inks.
        if (sample.result == 1 && sample.realStatusNo != 0) {
            stored = StoredReply(printer);
            if (!stored.empty())
                sample.inks = zelquery::InkLevelsText(Bytes(stored), stored.size());
        }
        // A line is printed when the answer changes; the time does not count as a change.
        const std::string line = json ? zelquery::JsonText(zelquery::WatchStatusJson(
                                            "", sample, Bytes(stored), stored.size()))
                                      : zelquery::DescribeWatchSample(sample);
        // For JSON, the comparison uses an object built with an empty time, so two polls with the
        // same answer match. The printed object is then rebuilt with the current time.
        if (line != last) {
            if (json) {
                PrintJson(
                    zelquery::WatchStatusJson(Now(true), sample, Bytes(stored), stored.size()));
            } else {
                std::printf("%s  %s\n", Now(false).c_str(), line.c_str());
                std::fflush(stdout);
            }
            last = line;
        }
        bool jobPrinting = false;
        // Without a progress interface no job lines are printed, and only the printer's own
        // printing flag speeds up polling.
        if (jobs.Available()) {
            const zelquery::WatchJob job = jobs.CurrentJob(json);
            jobPrinting = job.printing;
            // A job line when the job or its progress changes, and one when it is gone.
            if (job.printing || !lastJob.empty()) {
                const std::string jobLine =
                    json ? zelquery::JsonText(zelquery::WatchJobJson("", job))
                         : zelquery::DescribeWatchJob(job);
                // JSON job lines are also compared with an empty time, as the status lines are.
                if (jobLine != lastJob) {
                    if (json) {
                        PrintJson(zelquery::WatchJobJson(Now(true), job));
                    } else {
                        std::printf("%s  %s\n", Now(false).c_str(), jobLine.c_str());
                        std::fflush(stdout);
                    }
                    lastJob = jobLine;
                }
            }
        }
        // While a job prints the driver's programs look every second.
        DWORD waitMs = (printing != 0 || jobPrinting ? 1 : period) * 1000;
        // Example: with --seconds 12 and a 5-second period, polls run at 0, 5 and 10 s. The third
        // wait is cut to 2 s, and the poll at 12 s is followed by the break.
        if (options.seconds > 0) {
            // A bounded watch ends on time, not at the poll after.
            const DWORD elapsed = GetTickCount() - startTick;
            const DWORD limit = static_cast<DWORD>(options.seconds) * 1000;
            if (elapsed >= limit) break;
            if (limit - elapsed < waitMs) waitMs = limit - elapsed;
        }
        // A timeout leads to the next poll; WAIT_OBJECT_0 means Ctrl+C set g_stop. Without
        // --seconds, only this signal ends the loop.
        if (WaitForSingleObject(g_stop, waitMs) == WAIT_OBJECT_0) break;
    }
    // Reached by both ways out of the loop. Its result appears only in JSON, and the exit code is
    // 0 either way.
    const int endResult = pr.end();
    if (json) {
        PrintJson(zelquery::WatchEndedJson(Now(true), endResult));
    } else {
        std::printf("monitoring ended\n");
    }
    return 0;
}

// Needs no monitor library. Each printer from the spooler's list is surveyed, and its texts are
// converted for the chosen output.
int List(bool json) {
    std::vector<zelquery::PrinterListEntry> entries;
    // Text goes to the console in the system code page, JSON in UTF-8.
    const auto convert = [json](const std::wstring& text) {
        return json ? zel::ToUtf8(text) : zel::ToSystemCodePage(text);
    };
    for (const std::wstring& name : zelquery::SpoolerPrinterNames()) {
        const zelquery::SurveyedPrinter printer = zelquery::SurveyPrinter(name);
        entries.push_back({convert(printer.name), convert(printer.driver), convert(printer.port),
                           convert(printer.model), convert(printer.dataFile),
                           convert(printer.library), printer.problem});
    }
    if (json) {
        PrintJson(zelquery::PrinterListJson(entries));
    } else {
        std::printf("%s", zelquery::PrinterListText(entries).c_str());
    }
    return 0;
}

// One category's address through the size protocol: asked for the size, then with a buffer of
// that size.
zelquery::LinkEntry AskLink(PrGetGoKavroUrlFn getUrl, const zelquery::SurveyedPrinter& printer,
                            const zelquery::LinkCategory& category, bool json) {
    // answer starts at 1 and is overwritten by the first call. Only an answer of 2 to the size
    // call leads to the second call; any other answer is kept as it is.
    zelquery::LinkEntry entry{category, 1, std::string()};
    const auto ask = [&](DWORD* size, wchar_t* buffer) {
        return getUrl(printer.name.c_str(), printer.driver.c_str(), printer.port.c_str(),
                      printer.model.c_str(), static_cast<DWORD>(category.number), nullptr, size,
                      buffer);
    };
    DWORD size = 0;
    entry.answer = ask(&size, nullptr);
    if (entry.answer != 2) return entry;
    // size is taken as bytes: 40 bytes give 20 wide characters plus one extra zero, so the buffer
    // stays terminated even if the library writes no terminator within size.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    entry.answer = ask(&size, buffer.data());
    // The address is kept only when the second call answers 0; otherwise it stays empty beside the
    // answer.
    if (entry.answer == 0) {
        entry.address = json ? zel::ToUtf8(buffer.data()) : zel::ToSystemCodePage(buffer.data());
    }
    return entry;
}

int Links(HMODULE library, const std::string& printerName, bool json) {
    const std::wstring name = zel::FromSystemCodePage(printerName);
    // JSON shows the name in UTF-8; text shows the bytes as typed.
    const std::string shownName = json ? zel::ToUtf8(name) : printerName;
    const auto getUrl = Bind<PrGetGoKavroUrlFn>(library, "PrGetGoKavroUrl");
    if (getUrl == nullptr) {
        if (json) {
            PrintJson({{"printer", shownName},
                       {"error", zelquery::ErrorObject("GetProcAddress", GetLastError(),
                                                       "zelmon.dll lacks PrGetGoKavroUrl.")}});
        } else {
            std::fprintf(stderr, "zelquery: zelmon.dll lacks PrGetGoKavroUrl\n");
        }
        return 3;
    }
    // The names the driver's programs would pass, found as the monitor finds them.
    const zelquery::SurveyedPrinter printer = zelquery::SurveyPrinter(name);
    std::vector<zelquery::LinkEntry> links;
    // One entry per category, in LinkCategories' order, each asked independently of the others.
    for (const zelquery::LinkCategory& category : zelquery::LinkCategories()) {
        links.push_back(AskLink(getUrl, printer, category, json));
    }
    if (json) {
        PrintJson(zelquery::LinksJson(shownName, links));
    } else {
        std::printf("%s", zelquery::LinksText(shownName, links).c_str());
    }
    return 0;
}

// The library's silent genuine-cartridge check, run here with the names the survey finds: asked
// without a detail for its size, then with one.
int Cartridges(const std::string& printerName, bool json) {
    const std::wstring name = zel::FromSystemCodePage(printerName);
    const std::string shownName = json ? zel::ToUtf8(name) : printerName;
    const zelquery::SurveyedPrinter surveyed = zelquery::SurveyPrinter(name);
    // Fills the check's printer description from the survey. A missing driver, port or model is
    // reported in that order with the check's own codes. The lambda's printerName parameter is the
    // name the check passes, which is used for the resource and bitmap library paths.
    const zel::CartridgePrinterLookup lookup = [&](const std::wstring& printerName,
                                                   zel::CartridgeCheckPrinter* printer) {
        if (surveyed.driver.empty()) return static_cast<int>(zel::kGenuineCheckUnknownDriver);
        if (surveyed.port.empty()) return static_cast<int>(zel::kGenuineCheckUnknownPort);
        if (surveyed.model.empty()) return static_cast<int>(zel::kGenuineCheckNoModelId);
        printer->driverName = surveyed.driver;
        printer->modelId = surveyed.model;
        printer->bdLibrary = surveyed.library;
        printer->dataFile = surveyed.dataFile;
        zel::GetResPath(surveyed.driver, surveyed.model, printerName, &printer->resourceLibrary);
        printer->bitmapLibrary = zel::GetBmpDllPath(surveyed.driver, surveyed.model, printerName);
        return 0;
    };
    zel::CartridgeCheckResult result{0, zel::kCartridgeAnswerGoOn};
    zel::CartridgeCheckDetail detail{};
    uint32_t size = 0;
    zel::CCheckGenuineCartridge check;
    // The first call has no detail buffer and reports the size it needs in size.
    int answer = check.ProcMain(name, &result, nullptr, &size, false, lookup);
    // The second call is made only when the needed size fits detail, so the check is never handed
    // a larger size than detail holds. Otherwise the buffer-too-small answer is reported as it is.
    if (answer == zel::kGenuineCheckBufferTooSmall && size <= sizeof detail)
        answer = check.ProcMain(name, &result, &detail, &size, false, lookup);
    std::vector<zelquery::CartridgeLine> lines;
    // Entries are read only after an answer of 0; every other answer is printed without cartridge
    // lines.
    if (answer == 0) {
        for (int i = 0; i < zel::kCartridgeCheckEntryCount; ++i) {
            const zel::CartridgeCheckEntry& entry = detail.Entries[i];
            lines.push_back({i, entry.M2, entry.M1, entry.LogoError != 0});
        }
    }
    if (json) {
        PrintJson(zelquery::CartridgesJson(shownName, answer, lines));
    } else {
        std::printf("%s", zelquery::CartridgesText(shownName, answer, lines).c_str());
    }
    // Exit code 0 only for a completed check, 1 for any other answer.
    return answer == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options =
        zelquery::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // Exit code 2 for a command line that does not parse, with the usage text on stderr.
    if (!options) {
        std::fprintf(stderr, "%s", zelquery::UsageText().c_str());
        return 2;
    }
    // Listing needs no monitor library, so it runs before zelmon.dll is loaded.
    if (options->mode == zelquery::Mode::kList) return List(options->json);

    HMODULE library = LoadLibraryW(L"zelmon.dll");
    if (library == nullptr) {
        const DWORD error = GetLastError();
        // The failure is reported in the form the mode would use: plain text on stderr, a watch
        // "error" event, or a printer object with an "error" member.
        const Json failure = zelquery::ErrorObject("LoadLibrary", static_cast<long>(error),
                                                   "zelmon.dll could not be loaded.");
        if (!options->json) {
            std::fprintf(stderr, "zelquery: zelmon.dll could not be loaded (error %lu)\n", error);
        } else if (options->mode == zelquery::Mode::kWatch) {
            PrintJson(zelquery::WatchErrorJson(Now(true), failure));
        } else {
            PrintJson({{"printer", zel::ToUtf8(zel::FromSystemCodePage(options->printer))},
                       {"error", failure}});
        }
        return 3;
    }
    int exitCode = 0;
    if (options->mode == zelquery::Mode::kWatch) {
        // The event is created before the handler is installed and outlives its removal, so the
        // handler always sets the event that Watch is waiting on.
        g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
        exitCode = Watch(library, *options);
        SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
        CloseHandle(g_stop);
    } else if (options->mode == zelquery::Mode::kLinks) {
        exitCode = Links(library, options->printer, options->json);
    } else if (options->mode == zelquery::Mode::kCartridges) {
        exitCode = Cartridges(options->printer, options->json);
    } else {
        exitCode = QueryOnce(library, options->printer, options->json);
    }
    // Released once the chosen mode has returned, after its last call into the library.
    FreeLibrary(library);
    return exitCode;
}
