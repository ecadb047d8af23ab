// What zelquery --list says: which printers the monitor can watch and why the others cannot be
// watched, as text or as one JSON object. Portable.
#pragma once

#include <string>
#include <vector>

#include "tools/zelquery/json_values.h"

namespace zelquery {

// The first thing the monitor needs of a printer that it lacks, in the order monitoring meets
// them.
enum class WatchProblem {
    kNone,
    kSpoolerCannotOpen,      // the spooler does not open the printer or read its information
    kNoDriverOrPort,         // the spooler gives no driver or no port name
    kNoInstallData,          // the driver's data file names no install data ("SADatI")
    kInstallDataUnreadable,  // the install data file is missing or holds no entries
    kMasked,                 // the printer data "ZELSetting" is 1
    kNoModel,                // the driver's key has no "ModelID"
    kNoInstallHelper,        // no install-data helper library beside the driver
    kNoDataFile,             // no driver data file for the model
    kNoBidiLibrary,          // neither "BDAPI32" nor "BDAPI.DLL" is found
};

// A stable name for programs ("no_install_data"); "" for kNone.
const char* ProblemId(WatchProblem problem);
// Why the printer cannot be watched, in a few words; "" for kNone.
const char* ProblemReason(WatchProblem problem);

// One printer; texts in the encoding the output wants (UTF-8 for JSON), empty when not known.
struct PrinterListEntry {
    std::string name;
    std::string driver;
    std::string port;
    std::string model;
    std::string dataFile;
    std::string library;  // the bidirectional library the monitor would load
    WatchProblem problem = WatchProblem::kNone;
};

// "can watch:" and "cannot watch:" with one indented line per printer ("none" when empty).
std::string PrinterListText(const std::vector<PrinterListEntry>& printers);

// {"printers": [{"name", "driver", "port", "can_watch", "problem", "reason", "model",
// "data_file", "bidirectional_library"}]}, null for what is not known.
Json PrinterListJson(const std::vector<PrinterListEntry>& printers);

}  // namespace zelquery
