// The rules that tell which generation of the bidirectional library serves a printer and which
// router values route printer sharing through it. Portable.
#pragma once

#include <cstdint>
#include <string>

namespace zel {

// The generation (1 to 4) from the driver's "BDAPI_VERSION" and, when that is 0, from the file
// name in its "BDAPI32": the first of "BDAPI4", "BDAPI3", "BDAPI2" it contains (case counts),
// else 1.
int JudgeBidiGeneration(int32_t bdApiVersion, const std::wstring& bdApi32Text);

// Exactly "BDP" (in any case) followed by two decimal digits.
bool IsBdpRouterValueName(const std::wstring& name);

// A router value that routes printer sharing: a "BDP" name whose text is "SHARE" in any case.
bool IsShareRouterValue(const std::wstring& name, const std::wstring& text);

}  // namespace zel
