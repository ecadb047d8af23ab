// One export call's view of the spooler. While a LookupScope lives on a thread, what the spooler
// tells about a printer or a driver (its printer and driver information, where the driver's files
// lie) is asked once and answered from memory afterwards, so that the many install-data lookups
// of one call open the printer and read its driver information once. Outside a scope every
// lookup asks the spooler anew. Each thread has its own memory; scopes on one thread nest.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "foundation/spooler_info.h"

namespace zel {

// Where a driver's files lie, as the spooler reports them.
struct DriverFiles {
    std::wstring driverFolder;  // folder of the driver's main file, no trailing backslash
    std::wstring dataFile;      // the driver data file
    std::wstring installDataFile;
};

// What one call learnt, by printer name and by driver name (as given).
struct LookupMemo {
    std::map<std::wstring, std::optional<PrinterInfo>> printers;
    std::map<std::wstring, std::optional<PrinterDriverInfo>> printerDrivers;
    std::map<std::wstring, std::optional<PrinterDriverInfo>> installedDrivers;
    std::map<std::wstring, std::optional<DriverFiles>> printerFiles;
    std::map<std::wstring, std::optional<DriverFiles>> driverFiles;
};

class LookupScope {
  public:
    LookupScope();
    ~LookupScope();
    LookupScope(const LookupScope&) = delete;
    LookupScope& operator=(const LookupScope&) = delete;

  private:
    bool m_outermost = false;
};

// The calling thread's memory, or none outside every scope.
LookupMemo* CurrentLookupMemo();

// The answer of lookup(), remembered under key in the calling thread's scope.
template <class Value, class Lookup>
std::optional<Value> Remembered(std::map<std::wstring, std::optional<Value>> LookupMemo::*table,
                                const std::wstring& key, Lookup&& lookup) {
    LookupMemo* memo = CurrentLookupMemo();
    if (memo == nullptr) return lookup();
    auto& entries = memo->*table;
    const auto found = entries.find(key);
    if (found != entries.end()) return found->second;
    std::optional<Value> value = lookup();
    entries.emplace(key, value);
    return value;
}

}  // namespace zel
