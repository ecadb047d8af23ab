/*
 * Builds the command line that starts the ink-order program again for one printer, by plain
 * concatenation of quoted values.
 */
#include "inksupply/same_drivers_command.h"

namespace zel {

std::wstring SameDriverCommandLine(const std::wstring& program, bool smartForm,
                                   const std::wstring& mode, const SameDriverPrinter& printer,
                                   const std::wstring& driverName, const std::wstring& modelId) {
    std::wstring line = L"\"" + program + L"\"";
    line += smartForm ? L" /ASMRT" : L" /A";
    line += L" /T \"" + mode + L"\"";
    line += L" /P \"" + printer.printerName + L"\"";
    // Unlike the other switches, /O has no space before its quoted port: printer "P1" on port
    // "USB001" gives /P "P1" /O"USB001".
    line += L" /O\"" + printer.portName + L"\"";
    line += L" /D \"" + driverName + L"\"";
    line += L" /M \"" + modelId + L"\"";
    return line;
}

}  // namespace zel
