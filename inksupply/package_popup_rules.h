// The package pop-up's rules that need no window: the name of the mutex that keeps one pop-up per
// printer and ink, the level an ink status stands for, and the shop address made from the
// resource library's address pattern. Portable.
#pragma once

#include <string>

namespace zel {

enum class PackagePopupVersion { kFirst, kSecond };

// The printer name with every "\" made "/", then the ink number as given.
std::wstring PackagePopupMutexName(const std::wstring& printerName, const std::wstring& inkNumber);

// "Low" for "L"; "Low2" for "LH" in the second pop-up; "End" for everything else.
std::wstring PackagePopupLevel(const std::wstring& inkStatus, PackagePopupVersion version);

// The address pattern (a resource text) with its "%s" places taken, in order, by the model ID,
// the ink's name and the shop's site number. The pattern is never used as a format: "%%" gives
// "%", a "%s" beyond the three values is left empty, and any other "%" stays as it stands.
std::wstring FillShopAddress(const std::wstring& pattern, const std::wstring& modelId,
                             const std::wstring& inkName, const std::wstring& siteNumber);

}  // namespace zel
