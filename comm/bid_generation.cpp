#include "comm/bid_generation.h"

#include "foundation/text_compare.h"

namespace zel {

int JudgeBidiGeneration(int32_t bdApiVersion, const std::wstring& bdApi32Text) {
    if (bdApiVersion >= 4) return 4;
    if (bdApiVersion >= 1 && bdApiVersion <= 3) return bdApiVersion;
    // A negative number is as good as none: the file name decides.
    if (bdApi32Text.find(L"BDAPI4") != std::wstring::npos) return 4;
    if (bdApi32Text.find(L"BDAPI3") != std::wstring::npos) return 3;
    if (bdApi32Text.find(L"BDAPI2") != std::wstring::npos) return 2;
    return 1;
}

bool IsBdpRouterValueName(const std::wstring& name) {
    // Value names compare without regard to case, as the registry itself does.
    return name.size() == 5 && SameTextIgnoringCase(std::wstring_view(name).substr(0, 3), L"BDP") &&
           name[3] >= L'0' && name[3] <= L'9' && name[4] >= L'0' && name[4] <= L'9';
}

bool IsShareRouterValue(const std::wstring& name, const std::wstring& text) {
    return IsBdpRouterValueName(name) && SameTextIgnoringCase(text, L"SHARE");
}

}  // namespace zel
