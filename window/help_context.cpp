/*
 * Reads help context numbers from text and recognizes HTML help files by their extension, using
 * only standard library calls.
 */
#include "window/help_context.h"

#include <cwchar>
#include <cwctype>

namespace zel {

long ParseHelpContext(const std::wstring& text) {
    if (text.size() >= 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        unsigned long value = 0;
        for (size_t i = 2; i < text.size(); ++i) {
            const wchar_t c = text[i];
            int digit = 0;
            if (c >= L'0' && c <= L'9') {
                digit = c - L'0';
            } else if (c >= L'a' && c <= L'f') {
                digit = c - L'a' + 10;
            } else if (c >= L'A' && c <= L'F') {
                digit = c - L'A' + 10;
            } else {
                return 0;
            }
            // Each hex digit shifts in four bits. For example, "0x1F" gives 1 and then 31.
            value = (value << 4) | static_cast<unsigned long>(digit);
            // Stopping above 0x7FFFFFFF keeps the result a non-negative long.
            if (value > 0x7FFFFFFFul) return 0;  // no context number is that large
        }
        return static_cast<long>(value);
    }
    // Decimal text goes to wcstol, which gives 0 when there are no digits and keeps a leading
    // minus sign.
    return std::wcstol(text.c_str(), nullptr, 10);
}

bool IsHtmlHelpFile(const std::wstring& path) {
    if (path.size() < 4) return false;
    const std::wstring end = path.substr(path.size() - 4);
    static const wchar_t kChm[] = L".chm";
    for (size_t i = 0; i < 4; ++i) {
        if (std::towlower(static_cast<wint_t>(end[i])) != static_cast<wint_t>(kChm[i]))
            return false;
    }
    return true;
}

}  // namespace zel
