/*
 * Holds the pure rules of the ink monitor launcher. The two-digit ink index feeds the mutex name,
 * the registry path and the option text, so an out-of-range index makes all three empty or absent.
 * The option text is built only after every value passes the quote and control-character check.
 */
#include "inksupply/ink_monitor_launch_rules.h"

namespace zel {
namespace {

// Rejects empty values, double quotes, characters below 0x20 (line feed included) and DEL, because
// each value sits between double quotes on its own line.
bool IsSafeOptionValue(const std::wstring& value) {
    if (value.empty()) return false;
    for (wchar_t c : value) {
        if (c == L'"' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

std::wstring TwoDigitInkIndex(int inkIndex) {
    // Index 7 gives "07" and 42 gives "42"; a negative index, or one of 100 or more, gives empty.
    if (inkIndex < 0 || inkIndex > kMostInkIndex) return std::wstring();
    const wchar_t digits[] = {static_cast<wchar_t>(L'0' + inkIndex / 10),
                              static_cast<wchar_t>(L'0' + inkIndex % 10), L'\0'};
    return digits;
}

std::wstring InkMonitorMutexName(const std::wstring& printerName, int inkIndex) {
    const std::wstring index = TwoDigitInkIndex(inkIndex);
    if (index.empty()) return std::wstring();
    std::wstring name = printerName;
    // Backslash is not allowed in kernel object names, so a name such as \\server\printer becomes
    // //server/printer before the index is appended.
    for (wchar_t& c : name) {
        if (c == L'\\') c = L'/';
    }
    return name + index;
}

bool IsInkMonitorNoticeDue(const std::wstring& kind, unsigned long popup, unsigned long isPopup) {
    // Low is due only at Popup 0. Empty is due at 0 or 1, so an empty notice can follow a low one
    // but not another empty one. Popup 2 blocks both.
    if (isPopup != 0) return false;
    if (kind == kInkLowNotice) return popup == kNoNoticeShown;
    if (kind == kInkEmptyNotice) return popup <= kLowNoticeShown;
    return true;
}

unsigned long PopupAfterNotice(const std::wstring& kind) {
    // Any kind other than low, including an empty or unknown one, records 2.
    return kind == kInkLowNotice ? kLowNoticeShown : kOtherNoticeShown;
}

std::optional<std::wstring> InkMonitorOptionText(const InkMonitorRequest& request) {
    const std::wstring index = TwoDigitInkIndex(request.inkIndex);
    if (index.empty()) return std::nullopt;
    // The kind is checked as well, so an empty kind yields no option text even though
    // IsInkMonitorNoticeDue counted it as due.
    for (const std::wstring* value : {&request.printerName, &request.driverName, &request.portName,
                                      &request.modelId, &request.kind}) {
        if (!IsSafeOptionValue(*value)) return std::nullopt;
    }
    return L"/PPOP\n"
           L" /p\"" +
           request.printerName +
           L"\"\n"
           L" /d\"" +
           request.driverName +
           L"\"\n"
           L" /o\"" +
           request.portName +
           L"\"\n"
           L" /m\"" +
           request.modelId +
           L"\"\n"
           L" /PS \"" +
           request.kind +
           L"\"\n"
           L" /X \"" +
           index + L"\"\n";
}

}  // namespace zel
