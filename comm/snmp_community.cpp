#include "comm/snmp_community.h"

#include "comm/snmp_packet.h"
#include "foundation/registry_layout.h"
#include "foundation/registry_redirect.h"

namespace zel {

std::string ReadSnmpCommunity() {
    MachineKeyReader key(layout::kZelCommonKey);
    const std::wstring value =
        key.IsOpen() ? key.QueryString(layout::kSnmpCommunity, L"") : std::wstring();
    std::string narrow;
    for (wchar_t c : value) {
        // Only ASCII can be the community; anything else makes the setting unusable.
        if (c > 0x7F) return kDefaultSnmpCommunity;
        narrow.push_back(static_cast<char>(c));
    }
    return ChooseSnmpCommunity(narrow);
}

}  // namespace zel
