// The process-wide holder of the current printer's information: its names and everything the
// library derives from them. Every export that is given a printer's names fills it first.
#pragma once

#include <string>

namespace zel {

class CBaseInfo {
  public:
    // -1 not valid, 0 names stored but no resource library, 1 complete. The holder is replaced
    // as a whole at the end, by a value built apart. A fill started while this holder's own fill
    // runs (the model's printer library, normally this library, is called back while the user's
    // key is made) is answered from a holder of its own and leaves this one alone.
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
    // The driver's own bidirectional library ("BDAPI32" in the install folder), empty when the
    // driver names none; handed to the binding's users made for this printer.
    const std::wstring& BdApiLibrary() const { return m_bdApiLibrary; }

  private:
    // Fills a holder that is still empty.
    int Fill(const std::wstring& printerName, const std::wstring& driverName,
             const std::wstring& portName, const std::wstring& modelId,
             const std::wstring& dataFile, const std::wstring& resourceName, bool* keyCreated);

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
    std::wstring m_bdApiLibrary;
    int m_state = -1;
    bool m_filling = false;
};

// The library's one holder. Plain process-wide data: the exports expect one caller thread.
CBaseInfo& BaseInfo();

}  // namespace zel
