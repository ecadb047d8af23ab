/*
 * Builds the print queue request text: three counted, quoted name lines, a line with the window
 * handle, and a closing "/SPL".
 */
#include "window/print_queue_request.h"

namespace zel {
namespace {

// "/P" with a 5-character name abcde gives /P5 "abcde" and a newline. The length counts wchar_t
// units.
std::wstring CountedName(const wchar_t* option, const std::wstring& name) {
    return option + std::to_wstring(name.size()) + L" \"" + name + L"\"\n";
}

}  // namespace

std::wstring PrintQueueParameterText(const std::wstring& printerName,
                                     const std::wstring& driverName, const std::wstring& modelId,
                                     uintptr_t window) {
    // The last line "/SPL" has no newline after it.
    return CountedName(L"/P", printerName) + CountedName(L"/D", driverName) +
           CountedName(L"/M", modelId) + L"/HWND \"" + std::to_wstring(window) + L"\"\n/SPL";
}

}  // namespace zel
