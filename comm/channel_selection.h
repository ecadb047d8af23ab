// Choice of a status channel among the entries the bidirectional library lists. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zel {

// One entry of BDGetAvailableChannel's list, 8 bytes.
struct BdChannelEntry {
    uint32_t channelId;
    uint16_t modeBits;
    uint16_t reserved;
};
static_assert(sizeof(BdChannelEntry) == 8, "the library's entry layout");

constexpr uint16_t kModeStatus = 0x4;
constexpr uint16_t kModeNetwork = 0x8000;

// The command channel: this id with both command mode bits.
constexpr uint32_t kCommandChannelId = 0x10000005;
constexpr uint16_t kCommandModeMask = 0x3;

// Status channels, in the order they are tried.
constexpr uint32_t kStatusChannelOrder[] = {0x4, 0x10000005, 0x10010003, 0x10000003, 0x2000001};

// The first entry, by the order above and then the library's order, whose id matches and that
// has the status mode bit. Only the entries inside bufferSize bytes are read, whatever the
// reported count.
std::optional<BdChannelEntry> SelectStatusChannel(const void* entries, size_t bufferSize,
                                                  int reportedCount);

}  // namespace zel
