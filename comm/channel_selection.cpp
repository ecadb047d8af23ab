/*
 * Picks a status channel from the entry list that BDGetAvailableChannel filled.
 */
#include "comm/channel_selection.h"

#include <cstring>

namespace zel {

std::optional<BdChannelEntry> SelectStatusChannel(const void* entries, size_t bufferSize,
                                                  int reportedCount) {
    if (entries == nullptr || reportedCount <= 0) return std::nullopt;
    // Only whole entries inside the buffer are read, and never more than reported. For example, 24
    // bytes with 5 reported reads 3 entries.
    size_t count = bufferSize / sizeof(BdChannelEntry);
    if (static_cast<size_t>(reportedCount) < count) count = static_cast<size_t>(reportedCount);
    const auto* bytes = static_cast<const unsigned char*>(entries);
    // The preference order is the outer loop, so a preferred id wins even when the library lists
    // it later.
    for (uint32_t wanted : kStatusChannelOrder) {
        for (size_t i = 0; i < count; ++i) {
            BdChannelEntry entry;
            // Copied out byte by byte, so the list needs no alignment.
            std::memcpy(&entry, bytes + i * sizeof(BdChannelEntry), sizeof(entry));
            if (entry.channelId == wanted && (entry.modeBits & kModeStatus) != 0) return entry;
        }
    }
    return std::nullopt;
}

}  // namespace zel
