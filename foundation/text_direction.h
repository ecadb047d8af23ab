// Whether a text reads from right to left: message boxes and menus switch their reading order by
// it.
#pragma once

#include <string>

namespace zel {

// True when a character of the text has the right-to-left type (system default locale).
bool HasRightToLeftCharacter(const std::wstring& text);

}  // namespace zel
