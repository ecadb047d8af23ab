/*
 * Loads the driver settings library from the driver's install folder and binds its open, close and
 * ten other entry points. IsUsable is true only when every bind succeeded. The destructor closes
 * anything opened through the library before freeing the module. HelpFile finds the help file
 * through a data file's key and the driver's data file, and otherwise takes the spooler's help
 * file.
 */
#include "status/driver_settings_library.h"

#include <iterator>
#include <optional>

#include "foundation/driver_data_file.h"
#include "foundation/driver_values.h"
#include "foundation/guarded_call.h"
#include "foundation/outside_library.h"
#include "foundation/proc_binding.h"
#include "foundation/spooler_info.h"
#include "foundation/trace.h"
#include "status/driver_info.h"

namespace zel {
namespace {

#if defined(_WIN64)
// The library name follows the process's bitness, so the loaded library matches the process.
constexpr wchar_t kLibraryName[] = L"kvset64.dll";
#else
constexpr wchar_t kLibraryName[] = L"kvset32.dll";
#endif

// The names are bound in this order into m_operations, whose ten slots match these ten names; a
// new name needs a larger array.
constexpr const char* kOtherOperations[] = {
    "KVDM_GetDriverInfo", "KVDM_GetCommandLevel", "KVDM_GetRange", "KVDM_GetData",
    "KVDM_SetData",       "KVDM_CreateDC",        "KVDM_ResetDC",  "KVDM_DeleteDC",
    "KVDM_GetDevMode",    "KVDM_UpdateDevMode"};

}  // namespace

CDriverSettingsLibrary::CDriverSettingsLibrary(const std::wstring& driverName,
                                               const std::wstring& modelId,
                                               const std::wstring& printerName,
                                               const std::wstring& portName)
    : m_driverName(driverName),
      m_modelId(modelId),
      m_printerName(printerName),
      m_portName(portName) {
    TraceScope scope(L"CDriverSettingsLibrary::CDriverSettingsLibrary");
    // The install path and the library name are joined with nothing between them.
    m_libraryPath = GetInstallPath(driverName, modelId, printerName) + kLibraryName;
    m_module = LoadOutsideLibrary(m_libraryPath);
    TraceWrite(scope, L"LoadLibrary(%ls) = %p\n", m_libraryPath.c_str(),
               static_cast<void*>(m_module));
    // If the load fails, m_bUsable stays false and no entry point is bound.
    if (m_module == nullptr) return;
    bool all =
        BindProc(m_module, "KVDM_OpenW", &m_open) && BindProc(m_module, "KVDM_Close", &m_close);
    for (size_t i = 0; i < std::size(kOtherOperations); ++i) {
        // BindProc is called before "&& all", so every name is still tried after a failure, while
        // all stays false once any bind has failed.
        all = BindProc(m_module, kOtherOperations[i], &m_operations[i]) && all;
    }
    m_bUsable = all;
}

CDriverSettingsLibrary::~CDriverSettingsLibrary() {
    // Closing needs both an opened handle and a bound close function.
    if (m_opened != nullptr && m_close != nullptr) {
        TraceScope scope(L"CDriverSettingsLibrary::~CDriverSettingsLibrary");
        GuardedVoidCall(scope, L"KVDM_Close", [&] { m_close(m_opened); });
    }
    // The module is freed last because m_close lives inside it.
    if (m_module != nullptr) FreeLibrary(m_module);
}

std::wstring CDriverSettingsLibrary::HelpFile(const std::wstring& dataFile) const {
    TraceScope scope(L"CDriverSettingsLibrary::HelpFile");
    if (!dataFile.empty()) {
        wchar_t keyName[MAX_PATH] = {};
        // The data file's "VifHelpFile" value is itself a key name. That key is looked up in the
        // driver data file's driver-information section, and its value is a file name in the
        // install folder.
        if (ReadLanguageValue(L"VifHelpFile", dataFile.c_str(), keyName, sizeof(keyName)) == 0 &&
            keyName[0] != L'\0') {
            const CDriverInfo driver(m_printerName);
            wchar_t file[MAX_PATH] = {};
            if (!driver.DataFile().empty()) {
                GetPrivateProfileStringW(L"User Mode Printer Driver Information", keyName, L"",
                                         file, MAX_PATH, driver.DataFile().c_str());
            }
            if (file[0] != L'\0') {
                return GetInstallPath(m_driverName, m_modelId, m_printerName) + file;
            }
        }
    }
    // Any step that yields nothing falls through to the help file the spooler reports.
    const std::optional<PrinterDriverInfo> info = ReadPrinterDriverInfo(m_printerName);
    return info ? info->helpFile : std::wstring();
}

}  // namespace zel
