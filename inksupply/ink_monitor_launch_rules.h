// What the ink monitor launcher decides without Windows: the name of the mutex a running notice
// holds, whether a notice is still due from the ink's stored state, the state written after a
// start, and the option text the ink monitor program reads. Portable.
#pragma once

#include <optional>
#include <string>

namespace zel {

// The kinds of notice: an ink ran low, or ran out.
constexpr wchar_t kInkLowNotice[] = L"L";
constexpr wchar_t kInkEmptyNotice[] = L"E";

// Values of the ink's "Popup": no notice yet, the low notice shown, the empty (or another)
// notice shown.
constexpr unsigned long kNoNoticeShown = 0;
constexpr unsigned long kLowNoticeShown = 1;
constexpr unsigned long kOtherNoticeShown = 2;

// Ink indexes the two-digit form can carry.
constexpr int kMostInkIndex = 99;

// "%.2d" of an index from 0 to 99; empty for any other.
std::wstring TwoDigitInkIndex(int inkIndex);

// The printer name with every backslash turned into a slash, then the two-digit index; empty
// when the index has no two-digit form.
std::wstring InkMonitorMutexName(const std::wstring& printerName, int inkIndex);

// From the ink's stored "Popup" and "IsPopup": never when "IsPopup" is set; a low notice only
// before any notice, an empty one unless it was shown already, any other kind (or none) always.
bool IsInkMonitorNoticeDue(const std::wstring& kind, unsigned long popup, unsigned long isPopup);

// "Popup" after a notice of this kind was started.
unsigned long PopupAfterNotice(const std::wstring& kind);

struct InkMonitorRequest {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring portName;
    std::wstring modelId;
    std::wstring kind;
    int inkIndex = 0;
};

// The option file's text, each line ended by a line feed:
//   /PPOP, /p"printer", /d"driver", /o"port", /m"model", /PS "kind", /X "index"
// (the value lines begin with a blank). Nothing when a name or the kind is empty, the index has
// no two-digit form, or a value holds a double quote or a control character: the program reads
// a value up to the next double quote and a line up to its end, so such a value would end early
// and could add options of its own.
std::optional<std::wstring> InkMonitorOptionText(const InkMonitorRequest& request);

}  // namespace zel
