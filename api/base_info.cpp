#include "api/base_info.h"

#include <windows.h>

#include "comm/bd_api_base.h"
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

CBaseInfo g_baseInfo;

// The driver's own bidirectional library: "BDAPI32" of the current printer's driver, in the
// driver's install folder when that is known.
std::wstring CurrentDriverBdApiPath() {
    const CBaseInfo& info = g_baseInfo;
    if (info.DriverName().empty()) return std::wstring();
    const std::wstring file =
        GetPrivateRegString(info.PrinterName(), info.ZelDriverKey(), layout::kBdApi32);
    if (file.empty()) return std::wstring();
    return info.InstallPath().empty() ? file : info.InstallPath() + file;
}

const bool g_bdApiPathSourceSet = (SetBdApiPathSource(&CurrentDriverBdApiPath), true);

}  // namespace

CBaseInfo& BaseInfo() { return g_baseInfo; }

int CBaseInfo::SetPrinterInformation(const std::wstring& printerName,
                                     const std::wstring& driverName, const std::wstring& portName,
                                     const std::wstring& modelId, const std::wstring& dataFile,
                                     const std::wstring& resourceName, bool* keyCreated) {
    TraceScope scope(L"CBaseInfo::SetPrinterInformation");
    // Nothing of an earlier printer survives a call that stops early.
    *this = CBaseInfo();
    if (keyCreated != nullptr) *keyCreated = false;
    if (printerName.empty() || driverName.empty() || portName.empty() || modelId.empty()) {
        TraceWrite(scope, L"Error : a name is missing\n");
        return m_state;
    }
    m_printerName = printerName;
    m_driverName = driverName;
    m_portName = portName;
    m_modelId = modelId;
    if (BeginRegistryRedirect(kRedirectByDriver, driverName) == -1) return m_state;

    m_state = 0;
    if (!dataFile.empty()) {
        m_profileName = dataFile;
    } else if (const auto found = GetProfilePath(driverName, modelId, printerName)) {
        m_profileName = *found;
    } else {
        TraceWrite(scope, L"Error : no DatFileName\n");
        return m_state;
    }
    if (!resourceName.empty() || GetResPath(driverName, modelId, printerName, &m_resourceName)) {
        if (!resourceName.empty()) m_resourceName = resourceName;
        m_state = 1;
    }
    m_bmpResName = GetBmpDllPath(driverName, modelId, printerName);
    bool network = false;
    bool created = false;
    GetCurrentUserKey(printerName, portName, modelId, &network, &m_currentUserKey, &created);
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
    TraceWrite(scope, L"DatFileName = %ls\nResourceName = %ls\nCurrentUserKey : %ls\n",
               m_profileName.c_str(), m_resourceName.c_str(), m_currentUserKey.c_str());
    return m_state;
}

}  // namespace zel
