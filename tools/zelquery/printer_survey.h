// The printers the spooler knows, and for each the first thing the monitor needs of it that it
// lacks, found with the same lookups the monitoring exports make.
#pragma once

#include <string>
#include <vector>

#include "tools/zelquery/printer_list_output.h"

namespace zelquery {

struct SurveyedPrinter {
    std::wstring name;
    std::wstring driver;
    std::wstring port;
    std::wstring model;
    std::wstring dataFile;
    std::wstring library;
    WatchProblem problem = WatchProblem::kNone;
};

// Local printers and connections, in the spooler's order.
std::vector<std::wstring> SpoolerPrinterNames();

SurveyedPrinter SurveyPrinter(const std::wstring& printerName);

}  // namespace zelquery
