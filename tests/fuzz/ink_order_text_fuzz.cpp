// Fuzz target: any bytes as the outside texts of the ink order notice (the machine's thresholds,
// the ink-order program's codes and the message patterns of the registry and resources).
#include <cstddef>
#include <cstdint>
#include <string>

#include "inksupply/ink_order_codes.h"
#include "inksupply/ink_order_decision.h"
#include "inksupply/text_places.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    }
    const zel::InkOrderThresholds th = zel::ParseBorderLine(text);
    for (int i = 0; i < 4; ++i) {
        if (th.t[i] > 100 || (i > 0 && th.t[i] > th.t[i - 1])) __builtin_trap();
    }
    if (zel::ParseRemainingInkCodes(text).size() > 6) __builtin_trap();
    for (int code : zel::ParseTwoDigitCodes(text)) {
        if (code < 0 || code > 99) __builtin_trap();
    }
    zel::OrderTypeOfMode(text);
    const std::wstring filled = zel::FillTextPlaces(text, {L"ab"});
    if (filled.size() > text.size() + 2) __builtin_trap();
    return 0;
}
