/*
 * Holds the current printer's information in one process-wide holder and replaces it as a whole on
 * each fill. SetPrinterInformation builds a fresh CBaseInfo through Fill and move-assigns it over
 * the global, so readers never see a half-written mix of two printers. FillMark raises m_filling
 * for the length of that fill, and a call that re-enters meanwhile is answered by a throwaway
 * holder. Fill checks the four names, redirects registry reads by driver, then derives the
 * profile, the libraries, the user key and the paths. m_state moves from -1 to 0 once the
 * redirection works, and to 1 once a resource library is known.
 */
#include "api/base_info.h"

#include <windows.h>

#include "foundation/driver_data_file.h"
#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/module_location.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_layout.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// The holder BaseInfo() returns; being static it starts empty with m_state -1.
CBaseInfo g_baseInfo;

// Marks a holder as being filled for as long as the fill runs, also when it ends by an
// exception.
class FillMark {
  public:
    explicit FillMark(bool* filling) : m_filling(filling) { *m_filling = true; }
    ~FillMark() { *m_filling = false; }
    // Copying is deleted so no second mark can clear the flag while the first fill still runs.
    FillMark(const FillMark&) = delete;
    FillMark& operator=(const FillMark&) = delete;

  private:
    // Points at the holder's m_filling, so the holder must outlive the mark.
    bool* m_filling;
};

}  // namespace

CBaseInfo& BaseInfo() { return g_baseInfo; }

int CBaseInfo::SetPrinterInformation(const std::wstring& printerName,
                                     const std::wstring& driverName, const std::wstring& portName,
                                     const std::wstring& modelId, const std::wstring& dataFile,
                                     const std::wstring& resourceName, bool* keyCreated) {
    TraceScope scope(L"CBaseInfo::SetPrinterInformation");
    // Set first so the caller sees false on every early return, including a missing name.
    if (keyCreated != nullptr) *keyCreated = false;
    // m_filling is true only while this holder's own fill runs, as when the user key's creation
    // calls back into the library; the inner result is built apart and discarded, and the global
    // keeps its earlier printer.
    if (m_filling) {
        TraceWrite(scope, L"called back during a fill : answered apart\n");
        CBaseInfo apart;
        return apart.Fill(printerName, driverName, portName, modelId, dataFile, resourceName,
                          keyCreated);
    }
    // Filled apart, so the global still shows the previous printer while the fill runs.
    CBaseInfo next;
    {
        // The mark ends before the move, so the flag is down again even if Fill throws.
        FillMark mark(&m_filling);
        next.Fill(printerName, driverName, portName, modelId, dataFile, resourceName, keyCreated);
    }
    // Nothing of an earlier printer survives, also when the fill stopped early.
    *this = std::move(next);
    // The state just moved in: -1, 0 or 1.
    return m_state;
}

int CBaseInfo::Fill(const std::wstring& printerName, const std::wstring& driverName,
                    const std::wstring& portName, const std::wstring& modelId,
                    const std::wstring& dataFile, const std::wstring& resourceName,
                    bool* keyCreated) {
    TraceScope scope(L"CBaseInfo::Fill");
    // Any of the four required names empty: the holder stays empty and -1 is returned.
    if (printerName.empty() || driverName.empty() || portName.empty() || modelId.empty()) {
        TraceWrite(scope, L"Error : a name is missing\n");
        return m_state;
    }
    // Names are stored before the redirection, so a redirect failure leaves names with state -1.
    m_printerName = printerName;
    m_driverName = driverName;
    m_portName = portName;
    m_modelId = modelId;
    // The driver's machine values are read through its install-data helper while the holder is
    // filled; the export that runs keeps the redirection for the rest of its call.
    RegistryRedirectScope redirect(kRedirectByDriver, driverName);
    if (redirect.Result() == -1) return m_state;

    // From here the names are usable; a missing profile still ends with 0.
    m_state = 0;
    // A data file given by the caller wins over the install-data lookup.
    if (!dataFile.empty()) {
        m_profileName = dataFile;
    } else if (const auto found = GetProfilePath(driverName, modelId, printerName)) {
        m_profileName = *found;
    } else {
        TraceWrite(scope, L"Error : no DatFileName\n");
        return m_state;
    }
    // A resource library, given or looked up, is what lifts the state to 1; without one the
    // remaining fields are still filled.
    if (!resourceName.empty()) {
        m_resourceName = resourceName;
        m_state = 1;
    } else if (GetResPath(driverName, modelId, printerName, &m_resourceName)) {
        m_state = 1;
    }
    m_bmpResName = GetBmpDllPath(driverName, modelId, printerName);
    bool network = false;
    bool created = false;
    GetCurrentUserKey(printerName, portName, modelId, &network, &m_currentUserKey, &created);
    // Tells the caller whether this fill created the user key.
    if (keyCreated != nullptr) *keyCreated = created;
    m_installPath = GetInstallPath(driverName, modelId, printerName);
    m_zelDriverKey = zel::ZelDriverKey(driverName);
    wchar_t utility[MAX_PATH] = {};
    GetPrivateProfileStringW(modelId.c_str(), L"UTILITY", L"", utility, MAX_PATH,
                             m_profileName.c_str());
    if (utility[0] != L'\0') {
        m_utilityDllName = m_installPath;
        if (!m_utilityDllName.empty() && m_utilityDllName.back() != L'\\') {
            m_utilityDllName.push_back(L'\\');
        }
        m_utilityDllName += utility;
    }
    const std::wstring bdApi = GetPrivateRegString(printerName, m_zelDriverKey, layout::kBdApi32);
    // Joined to the install path as it stands, with no separator added; stays empty when the
    // driver names none.
    if (!bdApi.empty()) m_bdApiLibrary = m_installPath + bdApi;
    TraceWrite(scope, L"DatFileName = %ls\nResourceName = %ls\nCurrentUserKey : %ls\n",
               m_profileName.c_str(), m_resourceName.c_str(), m_currentUserKey.c_str());
    return m_state;
}

}  // namespace zel
