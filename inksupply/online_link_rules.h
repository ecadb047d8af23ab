// The rules of the printer's web links that need no Windows: the link categories, the marker
// that hands a question to the URL library, how much of the library's answer is believed, and
// the two-call size protocol of the caller's buffer. Portable.
#pragma once

#include <cstddef>
#include <string>

namespace zel {

// The categories a caller asks for (only the low byte of the argument counts).
constexpr int GE_CT_BUYINK = 2;
constexpr int GE_CT_ELINK = 6;
constexpr int GE_CT_SMART = 7;
constexpr int GE_CT_SINTRO = 11;

// Answers of a link lookup and of the export.
constexpr int kLinkCopied = 0;
constexpr int kLinkNone = 1;
constexpr int kLinkBufferTooSmall = 2;

// The longest address believed from the URL library, in characters.
constexpr size_t kMostLinkChars = 32767;

int LinkCategoryOf(unsigned long argument);

// A registered address that is exactly "GOKAVRO" (case and all) is not an address: the URL
// library is asked instead.
bool IsUrlLibraryMarker(const std::wstring& address);

// How much of the URL library's text is taken: the characters before its terminator, but never
// more than the length it claims nor more than `most`. The length it claims is not trusted: a
// library that claims more than it wrote must not make us read past its text. 0 for a missing
// text or a claimed length of 0 or less.
size_t BelievedAnswerLength(const wchar_t* text, long claimedLength, size_t most);

// The size protocol: the text with its terminator is copied when the buffer (sizeInBytes bytes)
// holds it (kLinkCopied, size unchanged); otherwise nothing is copied, the size becomes the bytes
// needed and the answer is kLinkBufferTooSmall. A null buffer counts as 0 bytes.
int CopyLinkOut(const std::wstring& text, unsigned long* sizeInBytes, wchar_t* buffer);

// The additional text the URL library gets for buying ink: the ink status without its leading
// "&", then the caller's additional text.
std::wstring BuyInkLibraryText(const std::wstring& inkStatus, const std::wstring& additional);

// A file name from the driver data file that must stay inside the data file's folder: not empty,
// no folder part, no drive, no wildcards, no control characters.
bool IsPlainLibraryFileName(const std::wstring& name);

}  // namespace zel
