// Fuzz target: any bytes as a printer's per-cartridge information reply.
#include <cstddef>
#include <cstdint>

#include "cartridge/cartridge_info_reply.h"
#include "cartridge/logo_flags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zel::CartridgeInfoRecord record;
    zel::ResetCartridgeInfoRecord(&record);
    const int result = zel::ParseCartridgeInfoReply(data, size, &record);
    // Each parse must report 1 or -1. The logo text must stay terminated within its capacity, and
    // the cut flag may be set only when the text filled that capacity.
    if (result != 1 && result != -1) __builtin_trap();
    if (record.LogoTextLength > zel::kLogoTextCapacity) __builtin_trap();
    if (record.LogoText[record.LogoTextLength] != '\0') __builtin_trap();
    if (record.LogoTextCut && record.LogoTextLength != zel::kLogoTextCapacity) __builtin_trap();
    // The one parsed record fills all six slots, each marked parsed, so the logo check judges it
    // in every position; every flag must come out 0 or 1.
    const zel::CartridgeInfoRecord records[zel::kCartridgeSlots] = {record, record, record,
                                                                    record, record, record};
    const bool parsed[zel::kCartridgeSlots] = {true, true, true, true, true, true};
    int32_t flags[zel::kCartridgeSlots];
    zel::CheckLOGOstringErr(records, parsed, zel::kAllInkPositions, flags);
    for (int32_t flag : flags) {
        if (flag != 0 && flag != 1) __builtin_trap();
    }
    return 0;
}
