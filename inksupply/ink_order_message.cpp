/*
 * Builds the notice's main message from a custom or resource pattern with "%s" places.
 * CartridgeListText lists the cartridges to buy. ComposeMainMessage picks which values fill the
 * places, and in what order, from the style, order type and layout. MainMessageString gives the
 * pattern's resource id. GetMainMessage calls all three in turn.
 */
#include "inksupply/ink_order_message.h"

#include "inksupply/ink_order_codes.h"
#include "inksupply/text_places.h"

namespace zel {

std::wstring CartridgeListText(const std::vector<NoticeCartridge>& cartridges,
                               const std::vector<uint8_t>& remaining, unsigned threshold) {
    // The list always starts with a line break, even when no cartridge qualifies. With threshold
    // 10 and codes 50, 5 and 0, the first is skipped and the other two are listed.
    std::wstring text = L"\r\n";
    for (size_t i = 0; i < cartridges.size() && i < kNoticeInks; ++i) {
        const unsigned code = i < remaining.size() ? remaining[i] : 0;
        if (cartridges[i].name.empty()) break;
        // Code 0 is listed whatever the threshold.
        if (code != 0 && code >= threshold) continue;
        text += cartridges[i].name;
        if (cartridges[i].numberShown) text += L" " + cartridges[i].number;
        text += L"\r\n";
    }
    return text;
}

std::wstring ComposeMainMessage(const MainMessageParts& p) {
    if (p.style != 1 && p.style != 3) return std::wstring();
    const std::wstring& buy = p.buyButton;
    const std::wstring& later = p.laterButton;
    const std::wstring& list = p.cartridgeList;
    const std::wstring& printer = p.printerName;
    std::vector<std::wstring> values;
    // The value order must match the pattern's places. Style 1 adds the printer name outside the
    // shut-off layout, and only Auto20 to Auto05 name remind me later.
    switch (p.orderType) {
        case kOrderTypeMenu:
            if (p.style == 1)
                values = p.shutOffLayout ? std::vector<std::wstring>{buy, list}
                                         : std::vector<std::wstring>{buy, printer};
            else
                values = p.shutOffLayout ? std::vector<std::wstring>{buy, list}
                                         : std::vector<std::wstring>{buy};
            break;
        case kOrderTypeAuto20:
        case kOrderTypeAuto10:
        case kOrderTypeAuto05:
            if (p.style == 1 && p.shutOffLayout)
                values = {buy, list, later};
            else if (p.style == 1)
                values = {list, buy, printer, later};
            else
                values = {list, buy, later};
            break;
        case kOrderTypeAuto00:
            if (p.style == 1 && p.shutOffLayout)
                values = {buy, list};
            else if (p.style == 1)
                values = {list, buy, printer};
            else
                values = {list, buy};
            break;
        default: return std::wstring();
    }
    return FillTextPlaces(p.pattern, values);
}

unsigned MainMessageString(int orderType, bool shutOffLayout) {
    if (orderType < kOrderTypeMenu || orderType > kOrderTypeAuto00) return 0;
    // For example, the third type (offset 2) gives 31252 in the shut-off layout and 31602
    // otherwise.
    const unsigned offset = static_cast<unsigned>(orderType - kOrderTypeMenu);
    return (shutOffLayout ? 31250u : 31600u) + offset;
}

}  // namespace zel
