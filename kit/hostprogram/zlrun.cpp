// ZLRUN.EXE, the stand-in for the maker's host program: it records how it was started and opens
// what the parameter file asks for. "/TD" (the tray icon's entry dialog) and "/SPL" (the print
// queue the status window asks for) are recorded only; "/E" (the monitoring preferences) is
// recorded, and opened through the monitor library's PrStartPreference when ZEL_HOST_PREFERENCES
// is 1 (the demo; tests leave no dialog behind); a printer ("/P", or a port "/O") gets its status
// window through the monitor library's PrStartView. The library's answer becomes the exit code.
//
// Besides the shared options, a parameter file may give "/DF" (data file), "/RES" (resource
// library), "/V" (view type, default 2), and "/JOB" with "/JOBOPT" (a print request for view
// type 3: the job ID and its option) as quoted values, for example /V "3": a digit right after a
// name would be read as a length.
//
// ZEL_HOST_LOG names a file that each start appends to (UTF-8 lines): "command line: ...",
// "parameter file: ..." (line feeds written as "\n"), then what was done. ZEL_HOST_MONITOR may
// name the monitor library to load; otherwise zelmon.dll beside the program, then by name.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/driver_data_file.h"
#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/module_location.h"
#include "foundation/outside_library.h"
#include "foundation/program_start.h"
#include "foundation/registry_layout.h"
#include "foundation/spooler_info.h"
#include "foundation/text_convert.h"
#include "kit/common/log_append.h"
#include "kit/common/program_records.h"
#include "kit/hostprogram/host_options.h"
#include "window/request_data.h"

namespace {

using PrStartViewFn = int(WINAPI*)(int, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR,
                                   LPCVOID, DWORD);
using PrStartPreferenceFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);

// One line appended to the log; line breaks inside are written as "\n" and "\r".
void Log(const std::wstring& line) {
    zelkit::AppendUtf8(zelkit::Environment(L"ZEL_HOST_LOG"),
                       zelkit::EscapedLineBreaks(line) + L"\n");
}

// The file's UTF-16 text up to its first zero; a bare name is looked for in the temporary folder.
bool ReadParameterFile(const std::wstring& name, std::wstring* text, std::wstring* path) {
    std::vector<std::wstring> candidates{name};
    wchar_t temp[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length > 0 && length < MAX_PATH && name.find(L'\\') == std::wstring::npos) {
        candidates.push_back(std::wstring(temp) + name);
    }
    for (const std::wstring& candidate : candidates) {
        if (zelkit::ReadUtf16File(candidate, text)) {
            *path = candidate;
            return true;
        }
    }
    return false;
}

std::wstring OptionValue(const std::vector<zelkit::HostOption>& options, const wchar_t* name) {
    const zelkit::HostOption* option = zelkit::FindHostOption(options, name);
    return option != nullptr ? option->value : std::wstring();
}

HMODULE LoadMonitorLibrary() {
    const std::wstring named = zelkit::Environment(L"ZEL_HOST_MONITOR");
    if (!named.empty()) return zel::LoadOutsideLibrary(named);
    wchar_t self[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        std::wstring beside(self, length);
        beside = beside.substr(0, beside.rfind(L'\\') + 1) + L"zelmon.dll";
        if (HMODULE module = zel::LoadOutsideLibrary(beside)) return module;
    }
    return zel::LoadOutsideLibrary(L"zelmon.dll");
}

// The names the monitor library's windows take. Those not given are found as the driver's
// programs find them: the spooler for driver and port, the install data for the model, the driver
// data file and the resource library.
struct PrinterNames {
    std::wstring printer, driver, port, model, dataFile, resources;
};

PrinterNames ResolveNames(const std::vector<zelkit::HostOption>& options) {
    PrinterNames names{OptionValue(options, L"P"),  OptionValue(options, L"D"),
                       OptionValue(options, L"O"),  OptionValue(options, L"M"),
                       OptionValue(options, L"DF"), OptionValue(options, L"RES")};
    if (!names.printer.empty()) {
        if (const auto info = zel::ReadPrinterInfo(names.printer)) {
            if (names.driver.empty()) names.driver = info->driverName;
            if (names.port.empty()) names.port = info->portName;
        }
    }
    if (names.model.empty() && !names.driver.empty()) {
        const std::wstring driverKey = zel::ZelDriverKey(names.driver);
        names.model =
            names.printer.empty()
                ? zel::GetPrivateRegStringByDriver(names.driver, driverKey, zel::layout::kModelId)
                : zel::GetPrivateRegString(names.printer, driverKey, zel::layout::kModelId);
    }
    if (names.dataFile.empty()) {
        if (const auto found = zel::GetProfilePath(names.driver, names.model, names.printer)) {
            names.dataFile = *found;
        }
    }
    if (names.resources.empty()) {
        zel::GetResPath(names.driver, names.model, names.printer, &names.resources);
    }
    return names;
}

std::wstring Describe(const PrinterNames& names) {
    return L"printer \"" + names.printer + L"\", driver \"" + names.driver + L"\", port \"" +
           names.port + L"\", model \"" + names.model + L"\", data file \"" + names.dataFile +
           L"\", resources \"" + names.resources + L"\"";
}

// The monitoring preferences for the printer, as the library shows them.
int OpenPreferences(const std::vector<zelkit::HostOption>& options) {
    const PrinterNames names = ResolveNames(options);
    Log(L"preferences window: " + Describe(names));
    HMODULE monitor = LoadMonitorLibrary();
    if (monitor == nullptr) {
        Log(L"no monitor library");
        return 1;
    }
    const auto start = reinterpret_cast<PrStartPreferenceFn>(
        reinterpret_cast<void*>(GetProcAddress(monitor, "PrStartPreference")));
    int result = 1;
    if (start == nullptr) {
        Log(L"no PrStartPreference");
    } else {
        result = start(names.printer.c_str(), names.driver.c_str(), names.port.c_str(),
                       names.model.c_str(), names.dataFile.c_str(), names.resources.c_str());
        Log(L"PrStartPreference: " + std::to_wstring(result));
    }
    FreeLibrary(monitor);
    return result;
}

// The status window for the printer.
int OpenStatusWindow(const std::vector<zelkit::HostOption>& options) {
    const PrinterNames names = ResolveNames(options);
    const std::wstring viewText = OptionValue(options, L"V");
    const int viewType = viewText.empty() ? 2 : _wtoi(viewText.c_str());
    Log(L"status window: " + Describe(names) + L", view " + std::to_wstring(viewType));

    HMODULE monitor = LoadMonitorLibrary();
    if (monitor == nullptr) {
        Log(L"no monitor library");
        return 1;
    }
    const auto start = reinterpret_cast<PrStartViewFn>(
        reinterpret_cast<void*>(GetProcAddress(monitor, "PrStartView")));
    if (start == nullptr) {
        Log(L"no PrStartView");
        FreeLibrary(monitor);
        return 1;
    }
    // A print request as the printing side hands it over: the job and its option.
    std::vector<uint8_t> request;
    const std::wstring job = OptionValue(options, L"JOB");
    if (!job.empty()) {
        zel::RequestData data;
        data.entries.push_back(
            {zel::kRequestValueJobId, 0, std::u16string(job.begin(), job.end())});
        const std::wstring option = OptionValue(options, L"JOBOPT");
        if (!option.empty()) {
            data.entries.push_back(
                {zel::kRequestValueOption, 0, std::u16string(option.begin(), option.end())});
        }
        if (zel::WriteRequestData(data, &request) != zel::RequestDataError::kNone) request.clear();
        Log(L"print request: job " + job + L", " + std::to_wstring(request.size()) + L" bytes");
    }
    const int result =
        start(viewType, names.printer.c_str(), names.driver.c_str(), names.port.c_str(),
              names.model.c_str(), names.dataFile.c_str(), names.resources.c_str(),
              request.empty() ? nullptr : request.data(), static_cast<DWORD>(request.size()));
    Log(L"PrStartView: " + std::to_wstring(result));
    FreeLibrary(monitor);
    return result;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring commandLine = GetCommandLineW();
    Log(L"command line: " + commandLine);
    const std::vector<zelkit::HostOption> arguments = zelkit::ParseHostOptions(commandLine);
    const zelkit::HostOption* fileOption = zelkit::FindHostOption(arguments, L"FU");
    std::vector<zelkit::HostOption> options = arguments;
    if (fileOption != nullptr && !fileOption->value.empty()) {
        std::wstring text;
        std::wstring path;
        if (!ReadParameterFile(fileOption->value, &text, &path)) {
            Log(L"parameter file unreadable: " + fileOption->value);
            return 1;
        }
        Log(L"parameter file: " + text);
        // The file is ours to delete, unless a Run-key entry keeps using it.
        if (zelkit::FindHostOption(arguments, L"EF") == nullptr) zel::DeleteParameterFile(path);
        options = zelkit::ParseHostOptions(text);
    }
    const std::wstring printer = OptionValue(options, L"P");
    if (zelkit::FindHostOption(options, L"TD") != nullptr) {
        Log(L"entry dialog: " + printer);
        return 0;
    }
    if (zelkit::FindHostOption(options, L"E") != nullptr) {
        Log(L"preferences: " + printer);
        return zelkit::Environment(L"ZEL_HOST_PREFERENCES") == L"1" ? OpenPreferences(options) : 0;
    }
    // The status window's print-queue button: a real host program opens the queue; opening a
    // status window here would answer the window with a second one.
    if (zelkit::FindHostOption(options, L"SPL") != nullptr) {
        Log(L"print queue: " + printer + L", window " + OptionValue(options, L"HWND"));
        return 0;
    }
    if (printer.empty() && OptionValue(options, L"O").empty()) {
        Log(L"no printer");
        return 1;
    }
    return OpenStatusWindow(options);
}
