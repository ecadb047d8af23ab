// The notice's main message: the cartridges to buy and the message pattern of the order type,
// filled in the order the resource library's style asks for. Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

struct NoticeCartridge {
    std::wstring name;
    std::wstring number;
    bool numberShown = false;  // the dialog has a number label for this ink
};

// CR LF, then one line for each named cartridge whose remaining-ink code (0 when missing) is 0
// or below the threshold shown: its name, and a blank and its number when that is shown.
std::wstring CartridgeListText(const std::vector<NoticeCartridge>& cartridges,
                               const std::vector<uint8_t>& remaining, unsigned threshold);

struct MainMessageParts {
    int orderType = 0;           // 3 to 7
    int style = 0;               // the resource library's message style, 1 or 3
    bool shutOffLayout = false;  // the model's shut-off layout
    std::wstring pattern;        // the custom text or the resource string, with "%s" places
    std::wstring buyButton;
    std::wstring laterButton;
    std::wstring printerName;
    std::wstring cartridgeList;
};

// Empty for a style other than 1 and 3 or an order type outside 3 to 7.
std::wstring ComposeMainMessage(const MainMessageParts& parts);

// The message pattern's resource string: 31250-31254 in the shut-off layout, else 31600-31604;
// 0 for an order type outside 3 to 7.
unsigned MainMessageString(int orderType, bool shutOffLayout);

}  // namespace zel
