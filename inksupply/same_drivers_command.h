// The command line that starts the ink-order program again for another printer of the same
// driver. Portable.
#pragma once

#include <string>

namespace zel {

struct SameDriverPrinter {
    std::wstring printerName;
    std::wstring portName;
};

// "\"program\" /A /T \"mode\" /P \"printer\" /O\"port\" /D \"driver\" /M \"model\"", with "/ASMRT"
// in place of "/A" for the shop's smart form. The program path is always quoted.
std::wstring SameDriverCommandLine(const std::wstring& program, bool smartForm,
                                   const std::wstring& mode, const SameDriverPrinter& printer,
                                   const std::wstring& driverName, const std::wstring& modelId);

}  // namespace zel
