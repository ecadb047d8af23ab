// The printer's problem-solving page, found once when the status window opens: a file that the
// driver's problem solver registered ("KeyFile", kind 1), else the maker's support address
// ("TSupportURL", kind 2). Both are read from the machine registry, 64-bit view first.
#pragma once

#include <string>

namespace zel {

constexpr int kSupportNone = 0;
constexpr int kSupportKeyFile = 1;
constexpr int kSupportAddress = 2;

struct SupportPage {
    std::wstring text;  // a file path or a web address; empty when none was found
    int kind = kSupportNone;
};

// Looks the driver's support page up: the problem solver's "E" sub-key, then its other
// sub-keys in order, for a "KeyFile" naming an existing file; else the same for "TSupportURL"
// under the support address key. Values that may not be opened count as empty.
SupportPage FindSupportPage(const std::wstring& driverName);

// The driver's support address alone ("TSupportURL"), or empty.
std::wstring FindSupportAddress(const std::wstring& driverName);

// Whether the machine has a program for ".HTM" pages (HKEY_CLASSES_ROOT ".HTM" exists).
bool HtmHandlerPresent();

}  // namespace zel
