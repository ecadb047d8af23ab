/*
 * Converts a wide name to the system code page and writes it only when the conversion is exact and
 * not empty.
 */
#include "comm/library_name.h"

#include <optional>

#include "foundation/text_convert.h"

namespace zel {

bool ToLibraryName(const std::wstring& name, std::string* converted) {
    const std::optional<std::string> text = ToSystemCodePageExact(name);
    if (!text || text->empty()) return false;
    *converted = *text;
    return true;
}

}  // namespace zel
