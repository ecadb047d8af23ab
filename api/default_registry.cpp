/*
 * Sets up a printer's user key with its model's first values: the printer lists are cleaned, the
 * monitoring entry is made, the model's data file is looked up, and PrSetRegDefaultValue writes
 * from it.
 */
#include "api/default_registry.h"

#include "api/exports.h"
#include "foundation/driver_data_file.h"
#include "foundation/printer_lists.h"
#include "foundation/trace.h"

namespace zel {

bool CreateDefaultRegistry(const std::wstring& printerName, const std::wstring& driverName,
                           const std::wstring& modelId, const std::wstring& portName) {
    TraceScope scope(L"CreateDefaultRegistry");
    CleanPrinterLists();
    // An empty key path means the entry was not made, so no defaults are written.
    if (CreateMonitoringReg(printerName).empty()) return false;
    const std::optional<std::wstring> dataFile = GetProfilePath(driverName, modelId, printerName);
    // Without the data file there is nothing to read the defaults from.
    if (!dataFile) return false;
    const int result = PrSetRegDefaultValue(printerName.c_str(), driverName.c_str(),
                                            portName.c_str(), modelId.c_str(), dataFile->c_str());
    TraceWrite(scope, L"CreateDefaultRegistry() : end\n");
    // A failure to write the defaults is a failure, not an end.
    return result == 0;
}

}  // namespace zel
