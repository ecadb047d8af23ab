/*
 * Turns the printer survey into zelquery --list output. Each WatchProblem has a stable id for
 * programs and a short reason for people. The text form splits printers into a watchable section
 * and a non-watchable section. The JSON form keeps one array in input order with the same facts,
 * using nulls for texts that are not known.
 */
#include "tools/zelquery/printer_list_output.h"

namespace zelquery {
namespace {

// An empty text means not known, so JSON shows null instead of "".
Json TextOrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

std::string Details(const PrinterListEntry& printer) {
    // An unknown driver or port shows as "?" and an unknown model is left out, giving for example
    // "driver D, port P".
    std::string out = "driver " + (printer.driver.empty() ? "?" : printer.driver) + ", port " +
                      (printer.port.empty() ? "?" : printer.port);
    if (!printer.model.empty()) out += ", model " + printer.model;
    return out;
}

}  // namespace

const char* ProblemId(WatchProblem problem) {
    switch (problem) {
        case WatchProblem::kNone: return "";
        case WatchProblem::kSpoolerCannotOpen: return "spooler_cannot_open";
        case WatchProblem::kNoDriverOrPort: return "no_driver_or_port";
        case WatchProblem::kNoInstallData: return "no_install_data";
        case WatchProblem::kInstallDataUnreadable: return "install_data_unreadable";
        case WatchProblem::kMasked: return "monitoring_switched_off";
        case WatchProblem::kNoModel: return "no_model";
        case WatchProblem::kNoInstallHelper: return "no_install_helper";
        case WatchProblem::kNoDataFile: return "no_driver_data_file";
        case WatchProblem::kNoBidiLibrary: return "no_bidirectional_library";
    }
    // This is reached only for a value outside the enumerators, which then gets "" like kNone.
    return "";
}

const char* ProblemReason(WatchProblem problem) {
    switch (problem) {
        case WatchProblem::kNone: return "";
        case WatchProblem::kSpoolerCannotOpen: return "the spooler cannot open it";
        case WatchProblem::kNoDriverOrPort: return "the spooler gives no driver or port name";
        case WatchProblem::kNoInstallData: return "not a driver of this maker: no install data";
        case WatchProblem::kInstallDataUnreadable: return "the driver's install data is unreadable";
        case WatchProblem::kMasked: return "monitoring switched off for this printer (ZELSetting)";
        case WatchProblem::kNoModel: return "the driver's install data names no model (ModelID)";
        case WatchProblem::kNoInstallHelper:
            return "no install-data helper library beside the driver";
        case WatchProblem::kNoDataFile: return "no driver data file for the model";
        case WatchProblem::kNoBidiLibrary:
            return "the bidirectional library (BDAPI32, BDAPI.DLL) is not found";
    }
    return "";
}

std::string PrinterListText(const std::vector<PrinterListEntry>& printers) {
    std::string watchable;
    std::string others;
    for (const PrinterListEntry& printer : printers) {
        // Printers keep their input order within each section.
        if (printer.problem == WatchProblem::kNone) {
            watchable += "  " + printer.name + " (" + Details(printer) + ")\n";
        } else {
            others += "  " + printer.name + " (" + Details(printer) +
                      "): " + ProblemReason(printer.problem) + "\n";
        }
    }
    // Both headings are always printed, watchable first; a section with no printer reads "  none".
    return "can watch:\n" + (watchable.empty() ? "  none\n" : watchable) + "cannot watch:\n" +
           (others.empty() ? "  none\n" : others);
}

Json PrinterListJson(const std::vector<PrinterListEntry>& printers) {
    Json list = Json::array();
    for (const PrinterListEntry& printer : printers) {
        // A printer is watchable only when its problem is kNone, and then problem and reason are
        // null rather than "".
        const bool watchable = printer.problem == WatchProblem::kNone;
        list.push_back(
            {{"name", printer.name},
             {"driver", TextOrNull(printer.driver)},
             {"port", TextOrNull(printer.port)},
             {"can_watch", watchable},
             {"problem", watchable ? Json(nullptr) : Json(ProblemId(printer.problem))},
             {"reason", watchable ? Json(nullptr) : Json(ProblemReason(printer.problem))},
             {"model", TextOrNull(printer.model)},
             {"data_file", TextOrNull(printer.dataFile)},
             {"bidirectional_library", TextOrNull(printer.library)}});
    }
    return {{"printers", std::move(list)}};
}

}  // namespace zelquery
