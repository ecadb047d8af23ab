// The names the exports receive: a null pointer stands for an empty name.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

inline std::wstring ExportText(LPCWSTR text) {
    return text != nullptr ? std::wstring(text) : std::wstring();
}

}  // namespace zel
