/*
 * Checks, for each printer the spooler lists, the chain of things monitoring needs: spooler
 * information, driver and port, install data, the monitoring mask, the model, the install helper,
 * the driver data file and the bidirectional library. FindProblem walks these in that order and
 * stops at the first lack. It fills the printer's fields as it goes, so a printer reports
 * everything found before its problem and leaves the rest empty.
 */
#include "tools/zelquery/printer_survey.h"

#include <windows.h>
#include <winspool.h>

#include "foundation/driver_data_file.h"
#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/monitor_mask.h"
#include "foundation/registry_layout.h"
#include "foundation/registry_redirect.h"
#include "foundation/spooler_info.h"

namespace zelquery {
namespace {

// A bare file name is found where LoadLibrary would look (the program's folder first); a path
// must exist. Empty when not found.
std::wstring FindLibrary(const std::wstring& file) {
    if (file.find(L'\\') != std::wstring::npos) return zel::PathExists(file) ? file : L"";
    wchar_t found[MAX_PATH] = {};
    // With no search path, SearchPathW uses the system's default search order. It returns 0 when
    // the file is not found and the needed size when the path does not fit MAX_PATH, so both cases
    // give an empty result.
    const DWORD length = SearchPathW(nullptr, file.c_str(), nullptr, MAX_PATH, found, nullptr);
    return length > 0 && length < MAX_PATH ? std::wstring(found) : std::wstring();
}

// The library the shared binding loads: the driver's "BDAPI32" in the install folder (or by
// name when the folder is not known), else "BDAPI.DLL".
std::wstring FindBidiLibrary(const zel::cDatReader& installData, const SurveyedPrinter& printer) {
    const auto file =
        installData.GetString(zel::ZelDriverKey(printer.driver), zel::layout::kBdApi32);
    if (file && !file->empty()) {
        const std::wstring folder =
            zel::GetInstallPath(printer.driver, printer.model, printer.name);
        // The folder and file name are joined as they stand; when no folder is known, the bare
        // name is searched for.
        const std::wstring found = FindLibrary(folder.empty() ? *file : folder + *file);
        if (!found.empty()) return found;
    }
    // A missing or empty BDAPI32 entry, or a file that is not found, falls back to BDAPI.DLL.
    return FindLibrary(L"BDAPI.DLL");
}

WatchProblem FindProblem(SurveyedPrinter* printer) {
    const auto info = zel::ReadPrinterInfo(printer->name);
    if (!info) return WatchProblem::kSpoolerCannotOpen;
    printer->driver = info->driverName;
    printer->port = info->portName;
    if (printer->driver.empty() || printer->port.empty()) return WatchProblem::kNoDriverOrPort;
    if (!zel::LocateDriverFilesForPrinter(printer->name)) return WatchProblem::kNoInstallData;
    zel::cDatReader installData;
    if (!installData.LoadForPrinter(printer->name)) return WatchProblem::kInstallDataUnreadable;
    // The mask is checked only after the install data loads, so a masked printer still shows its
    // driver and port but no model.
    if (zel::IsMonitorMasked(printer->name)) return WatchProblem::kMasked;
    printer->model =
        installData.GetString(zel::ZelDriverKey(printer->driver), zel::layout::kModelId)
            .value_or(L"");
    if (printer->model.empty()) return WatchProblem::kNoModel;
    if (zel::FindInstallHelper(zel::kRedirectByDriver, printer->driver).empty()) {
        return WatchProblem::kNoInstallHelper;
    }
    const auto dataFile = zel::GetProfilePath(printer->driver, printer->model, printer->name);
    if (!dataFile || !zel::PathExists(*dataFile)) return WatchProblem::kNoDataFile;
    printer->dataFile = *dataFile;
    printer->library = FindBidiLibrary(installData, *printer);
    if (printer->library.empty()) return WatchProblem::kNoBidiLibrary;
    return WatchProblem::kNone;
}

}  // namespace

std::vector<std::wstring> SpoolerPrinterNames() {
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    // This first call only reports the size needed for the level-4 records; its failure is
    // expected and not checked.
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
    std::vector<std::wstring> names;
    // No printers, or a failed size query, give an empty list.
    if (needed == 0) return names;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
    const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        // Records without a name are skipped.
        if (printers[i].pPrinterName != nullptr) names.emplace_back(printers[i].pPrinterName);
    }
    return names;
}

SurveyedPrinter SurveyPrinter(const std::wstring& printerName) {
    SurveyedPrinter printer;
    printer.name = printerName;
    printer.problem = FindProblem(&printer);
    return printer;
}

}  // namespace zelquery
