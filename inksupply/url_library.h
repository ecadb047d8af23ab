// The driver's URL library, which forms the maker's web addresses: named in the printer driver's
// data file ("GoKavroModuleI32", else "GoKavroModuleI", in the data file's folder) and asked
// for one address with GE_GetURLW; its text is given back with GE_freeW (GlobalFree when it has
// none). Every call into it is guarded, and its answer is believed only up to its terminator.
#pragma once

#include <optional>
#include <string>

namespace zel {

struct UrlLibraryPlace {
    std::wstring library;    // full path
    std::wstring modelName;  // handed to the library
};

// Where the library of the printer's driver lies and which model name it is given; nothing when
// the driver data file names no library (or one outside its folder) or no model name.
std::optional<UrlLibraryPlace> FindUrlLibrary(const std::wstring& printerName,
                                              const std::wstring& driverName);

// Loads the library for one question and unloads it. Nothing when it cannot be loaded, lacks
// GE_GetURLW, faults, or answers a length of 0 or less. additional may be null.
std::optional<std::wstring> AskUrlLibrary(const UrlLibraryPlace& place, int category,
                                          const std::wstring* additional);

}  // namespace zel
