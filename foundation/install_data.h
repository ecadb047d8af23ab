// Install data of a printer driver: finds the file through the driver's installed information
// (spooler), parses it and answers values of its keys. The parsed content is kept per file and
// used again while the file's last-write time and size stay the same; inside a LookupScope the
// spooler is asked once per printer or driver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/install_data_parser.h"
#include "foundation/lookup_scope.h"

namespace zel {

// The spooler's view of a printer's or a driver's files; nothing when it is not found.
std::optional<DriverFiles> LocateDriverFilesForPrinter(const std::wstring& printerName);
std::optional<DriverFiles> LocateDriverFilesForDriver(const std::wstring& driverName);

// The printer's driver name (level-2 printer information); empty when it cannot be read.
std::wstring GetPrinterDriverName(const std::wstring& printerName);

class cDatReader {
  public:
    bool LoadForPrinter(const std::wstring& printerName);
    bool LoadForDriver(const std::wstring& driverName);

    std::optional<std::wstring> GetString(const std::wstring& keyPath,
                                          const std::wstring& valueName) const;
    std::optional<int32_t> GetDword(const std::wstring& keyPath,
                                    const std::wstring& valueName) const;

  private:
    bool Load(const std::optional<DriverFiles>& files);

    std::shared_ptr<const InstallDataTables> m_tables;
};

// How many times an install data file was read and parsed in this process (for tests).
unsigned long InstallDataParseCount();

// Text of a value of a key in a printer's (or a driver's) install data; empty when there is none.
std::wstring GetPrivateRegString(const std::wstring& printerName, const std::wstring& keyPath,
                                 const std::wstring& valueName);
std::wstring GetPrivateRegStringByDriver(const std::wstring& driverName,
                                         const std::wstring& keyPath,
                                         const std::wstring& valueName);
// Number of a value; -1 when there is none.
int32_t GetPrivateRegDword(const std::wstring& printerName, const std::wstring& keyPath,
                           const std::wstring& valueName);
int32_t GetPrivateRegDwordByDriver(const std::wstring& driverName, const std::wstring& keyPath,
                                   const std::wstring& valueName);

}  // namespace zel
