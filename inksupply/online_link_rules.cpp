/*
 * Holds the stateless helpers of the web-link lookup. They take the category from an argument,
 * spot the library marker, bound the library's answer, copy a result into the caller's buffer and
 * vet a library file name.
 */
#include "inksupply/online_link_rules.h"

namespace zel {

// Example: an argument of 0x1502 gives category 2, GE_CT_BUYINK.
int LinkCategoryOf(unsigned long argument) { return static_cast<int>(argument & 0xFFu); }

bool IsUrlLibraryMarker(const std::wstring& address) { return address == L"GOKAVRO"; }

size_t BelievedAnswerLength(const wchar_t* text, long claimedLength, size_t most) {
    if (text == nullptr || claimedLength <= 0) return 0;
    // Example: a claimed length of 40 with most = 32767 gives a limit of 40; a text whose
    // terminator sits at index 12 then gives 12.
    const size_t limit = static_cast<unsigned long>(claimedLength) < most
                             ? static_cast<size_t>(claimedLength)
                             : most;
    size_t length = 0;
    while (length < limit && text[length] != L'\0') ++length;
    return length;
}

int CopyLinkOut(const std::wstring& text, unsigned long* sizeInBytes, wchar_t* buffer) {
    // The size is in bytes, terminator included: a 9-character text needs (9+1)*2 = 20 bytes with
    // a 2-byte wchar_t.
    const unsigned long needed = static_cast<unsigned long>((text.size() + 1) * sizeof(wchar_t));
    // sizeInBytes is read only when a buffer is given, but it is written whenever the buffer is
    // too small, so it must point to a value.
    const unsigned long given = buffer != nullptr ? *sizeInBytes : 0;
    if (given < needed) {
        *sizeInBytes = needed;
        return kLinkBufferTooSmall;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = L'\0';
    return kLinkCopied;
}

std::wstring BuyInkLibraryText(const std::wstring& inkStatus, const std::wstring& additional) {
    // Only one leading & is dropped, so "&&a" becomes "&a".
    const size_t start = !inkStatus.empty() && inkStatus[0] == L'&' ? 1 : 0;
    return inkStatus.substr(start) + additional;
}

bool IsPlainLibraryFileName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name) {
        if (c < 0x20 || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' ||
            c == L'"' || c == L'<' || c == L'>' || c == L'|') {
            return false;
        }
    }
    return true;
}

}  // namespace zel
