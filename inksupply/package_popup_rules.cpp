/*
 * Holds the package pop-up's window-free rules: the mutex name per printer and ink, the level text
 * for an ink status, and the shop address filled from a pattern in one left-to-right scan.
 */
#include "inksupply/package_popup_rules.h"

namespace zel {

std::wstring PackagePopupMutexName(const std::wstring& printerName, const std::wstring& inkNumber) {
    std::wstring name = printerName;
    // A kernel object name may hold a backslash only after its namespace prefix, so a network
    // printer "\\srv\p" with ink "03" gives "//srv/p03".
    for (wchar_t& c : name) {
        if (c == L'\\') c = L'/';
    }
    return name + inkNumber;
}

std::wstring PackagePopupLevel(const std::wstring& inkStatus, PackagePopupVersion version) {
    if (inkStatus == L"L") return L"Low";
    if (inkStatus == L"LH" && version == PackagePopupVersion::kSecond) return L"Low2";
    return L"End";
}

std::wstring FillShopAddress(const std::wstring& pattern, const std::wstring& modelId,
                             const std::wstring& inkName, const std::wstring& siteNumber) {
    const std::wstring* values[] = {&modelId, &inkName, &siteNumber};
    size_t next = 0;
    std::wstring address;
    address.reserve(pattern.size() + modelId.size() + inkName.size() + siteNumber.size());
    // Trace: pattern "a%sb%%c%d" with model "M" gives "aMb%c%d", since "%d" is no known kind and
    // both its characters are copied.
    for (size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        // A "%" as the pattern's last character has no kind after it and is copied as it stands.
        if (c == L'%' && i + 1 < pattern.size()) {
            const wchar_t kind = pattern[i + 1];
            if (kind == L'%') {
                address += L'%';
                ++i;
                continue;
            }
            if (kind == L's') {
                // next keeps counting past three, so each extra "%s" still consumes two characters
                // but adds nothing.
                if (next < 3) address += *values[next];
                ++next;
                ++i;
                continue;
            }
        }
        address += c;
    }
    return address;
}

}  // namespace zel
