#include "prefs/printer_name_split.h"

namespace zel {

std::wstring SplitPrinterFriendlyName(const std::wstring& name) {
    std::wstring printer = name.substr(0, name.find(L','));
    // "printer, port" leaves the blank before the port's comma side; only one is removed.
    if (!printer.empty()) {
        const unsigned long last = static_cast<unsigned long>(printer.back());
        if (last == L' ' || last < 0x20 || last == 0x7F) printer.pop_back();
    }
    return printer;
}

}  // namespace zel
