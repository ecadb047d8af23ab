/*
 * Converts between UTF-16 and narrow text with the Windows two-pass calls: the first call measures
 * the output and the second fills a string of exactly that size. Empty input and failed
 * conversions give empty results. The one exception is the exact variant, which returns nothing
 * when the system code page cannot hold a character.
 */
#include "foundation/text_convert.h"

#include <windows.h>

namespace zel {
namespace {

std::string ToCodePage(UINT codePage, const std::wstring& text) {
    if (text.empty()) return std::string();
    const int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    // A failed measurement gives an empty string rather than an error, so callers cannot tell it
    // apart from empty input.
    if (length <= 0) return std::string();
    // The input length is passed explicitly, so the measured length has no terminating zero and
    // the string holds only the converted text.
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &result[0], length,
                        nullptr, nullptr);
    return result;
}

}  // namespace

std::string ToSystemCodePage(const std::wstring& text) { return ToCodePage(CP_ACP, text); }

std::string ToUtf8(const std::wstring& text) { return ToCodePage(CP_UTF8, text); }

std::optional<std::string> ToSystemCodePageExact(const std::wstring& text) {
    // Empty input converts exactly, so it gives an empty string, not nothing.
    if (text.empty()) return std::string();
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, &lossy);
    // The lossy flag from the measuring call marks any character that was replaced by the default
    // character.
    if (length <= 0 || lossy) return std::nullopt;
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &result[0], length,
                        nullptr, nullptr);
    return result;
}

namespace {

std::wstring FromCodePage(UINT codePage, const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring result(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &result[0],
                        length);
    return result;
}

}  // namespace

std::wstring FromSystemCodePage(const std::string& text) { return FromCodePage(CP_ACP, text); }

std::wstring FromUtf8(const std::string& text) { return FromCodePage(CP_UTF8, text); }

// Ordinal comparison with case ignored, independent of locale; explicit lengths mean embedded
// zeros take part in the comparison.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace zel
