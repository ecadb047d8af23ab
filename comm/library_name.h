// Printer and port names as the bidirectional library takes them: the system code page.
#pragma once

#include <string>

namespace zel {

// False when the name is empty or a character does not convert exactly (the library would
// otherwise be asked about another printer).
bool ToLibraryName(const std::wstring& name, std::string* converted);

}  // namespace zel
