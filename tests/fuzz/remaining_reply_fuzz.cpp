// Fuzz target: any bytes as a printer's cartridge-remaining reply.
#include <cstddef>
#include <cstdint>

#include "cartridge/remaining_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int first = 0;
    int second = 0;
    const int result = zel::ParseRemainingReply(data, size, &first, &second);
    // Counts are four hexadecimal digits, or -1 together.
    if (result < -1 || result > 1 || first < -1 || first > 0xFFFF || second < -1 ||
        second > 0xFFFF || (first < 0) != (second < 0) || (result == 1 && first < 0)) {
        __builtin_trap();
    }
    return 0;
}
