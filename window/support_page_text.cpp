/*
 * Builds and checks the registry texts of the support page lookup: the key name derived from a
 * driver name, and whether a stored file path or web address may be opened. Each test refuses
 * control characters and over-long text; the address must also start with http or https and a
 * host.
 */
#include "window/support_page_text.h"

#include "foundation/text_compare.h"

namespace zel {
namespace {

bool HasControlCharacter(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

bool StartsWithIgnoringCase(const std::wstring& text, std::wstring_view prefix) {
    return text.size() >= prefix.size() &&
           SameTextIgnoringCase(std::wstring_view(text).substr(0, prefix.size()), prefix);
}

}  // namespace

// The limit is tested on the whole name, prefix and suffix included: the fixed prefix takes 15
// characters, so a driver name of 233 characters passes with " TS_URL" but fails with " PSolver".
std::optional<std::wstring> SupportKeyName(const std::wstring& driverName, SupportKeyKind kind) {
    if (driverName.empty() || driverName.find(L'\\') != std::wstring::npos ||
        HasControlCharacter(driverName)) {
        return std::nullopt;
    }
    std::wstring name = L"software\\KAVRO\\" + driverName;
    name += kind == SupportKeyKind::kProblemSolver ? L" PSolver" : L" TS_URL";
    if (name.size() > kMostKeyNameChars) return std::nullopt;
    return name;
}

bool IsUsableKeyFilePath(const std::wstring& path) {
    if (path.empty() || path.size() > kMostPathChars || HasControlCharacter(path)) return false;
    return path.find_first_of(L"*?\"<>|") == std::wstring::npos;
}

bool IsUsableSupportUrl(const std::wstring& url) {
    if (url.size() > kMostUrlChars || HasControlCharacter(url)) return false;
    size_t hostStart = 0;
    if (StartsWithIgnoringCase(url, L"https://")) {
        hostStart = 8;
    } else if (StartsWithIgnoringCase(url, L"http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    if (url.find_first_of(L" \"<>\\^`{|}", 0) != std::wstring::npos) return false;
    // A host, not the path or query of an address without one.
    return hostStart < url.size() && url[hostStart] != L'/' && url[hostStart] != L'?' &&
           url[hostStart] != L'#';
}

}  // namespace zel
