/*
 * Reads a printer's model name from the driver's data file, found through the spooler's driver
 * information. "ModelNameI" in the driver-information section is tried first; "DeviceName" in the
 * section named after the driver comes second.
 */
#include "status/driver_info.h"

#include <windows.h>

#include <optional>

#include "foundation/spooler_info.h"

namespace zel {

CDriverInfo::CDriverInfo(const std::wstring& printerName) : m_printerName(printerName) {
    const std::optional<PrinterDriverInfo> info = ReadPrinterDriverInfo(printerName);
    // With no driver information or no data file, only the printer name is set, and IsValid is
    // false.
    if (!info || info->dataFile.empty()) return;
    m_dataFile = info->dataFile;
    wchar_t model[MAX_PATH] = {};
    GetPrivateProfileStringW(L"User Mode Printer Driver Information", L"ModelNameI", L"", model,
                             MAX_PATH, m_dataFile.c_str());
    // The second lookup happens only when the first leaves the buffer empty; if both fail, the
    // model name stays empty.
    if (model[0] == L'\0') {
        GetPrivateProfileStringW(info->name.c_str(), L"DeviceName", L"", model, MAX_PATH,
                                 m_dataFile.c_str());
    }
    m_modelName = model;
}

}  // namespace zel
