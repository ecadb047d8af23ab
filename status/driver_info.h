// The printer's model name as its driver names it, from the driver's own data file.
#pragma once

#include <string>

namespace zel {

class CDriverInfo {
  public:
    // Reads the printer's driver information and the model name.
    explicit CDriverInfo(const std::wstring& printerName);

    bool IsValid() const { return !m_modelName.empty(); }
    const std::wstring& PrinterName() const { return m_printerName; }
    const std::wstring& ModelName() const { return m_modelName; }
    const std::wstring& DataFile() const { return m_dataFile; }

  private:
    std::wstring m_printerName;
    std::wstring m_modelName;
    std::wstring m_dataFile;
};

}  // namespace zel
