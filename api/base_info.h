// The process-wide holder of the current printer's information: its names and everything the
// library derives from them. Every export that is given a printer's names fills it first.
#pragma once

#include <string>

namespace zel {

class CBaseInfo {
  public:
    // -1 not valid, 0 names stored but no resource library, 1 complete.
    int SetPrinterInformation(const std::wstring& printerName, const std::wstring& driverName,
                              const std::wstring& portName, const std::wstring& modelId,
                              const std::wstring& dataFile, const std::wstring& resourceName,
                              bool* keyCreated = nullptr);
    int IsEnablePrnInfo() const { return m_state; }

    const std::wstring& PrinterName() const { return m_printerName; }
    const std::wstring& DriverName() const { return m_driverName; }
    const std::wstring& PortName() const { return m_portName; }
    const std::wstring& ModelId() const { return m_modelId; }
    const std::wstring& ProfileName() const { return m_profileName; }
    const std::wstring& ResourceName() const { return m_resourceName; }
    const std::wstring& BmpResName() const { return m_bmpResName; }
    const std::wstring& CurrentUserKey() const { return m_currentUserKey; }
    const std::wstring& InstallPath() const { return m_installPath; }
    const std::wstring& ZelDriverKey() const { return m_zelDriverKey; }
    const std::wstring& UtilityDllName() const { return m_utilityDllName; }

  private:
    std::wstring m_printerName;
    std::wstring m_driverName;
    std::wstring m_portName;
    std::wstring m_modelId;
    std::wstring m_profileName;
    std::wstring m_resourceName;
    std::wstring m_bmpResName;
    std::wstring m_currentUserKey;
    std::wstring m_installPath;
    std::wstring m_zelDriverKey;
    std::wstring m_utilityDllName;
    int m_state = -1;
};

// The library's one holder. Plain process-wide data: the exports expect one caller thread.
CBaseInfo& BaseInfo();

}  // namespace zel
