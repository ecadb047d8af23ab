// The results of the genuine-cartridge check as outside programs receive them: fixed layouts,
// the same in the 32-bit and the 64-bit library. Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

constexpr int32_t kCartridgeCheckEntryCount = 6;
constexpr int32_t kCartridgeAnswerGoOn = 1;
constexpr int32_t kCartridgeAnswerStop = 2;

// Written through the caller's pointer. Before a check: {0, kCartridgeAnswerGoOn}.
struct CartridgeCheckResult {
    int32_t LogoErrorFound;  // 1 when any cartridge is not genuine
    int32_t UserAnswer;      // kCartridgeAnswerGoOn or kCartridgeAnswerStop
};

#pragma pack(push, 4)
struct CartridgeCheckEntry {
    uint8_t M1;  // low byte of the ink's code
    uint8_t M2;  // low byte of the ink's colour
    uint8_t Reserved[2];
    int32_t LogoError;  // 1 = not genuine
};

// The caller's buffer. The entry address is held in 64 bits in both builds so the layout does
// not change with the pointer size.
struct CartridgeCheckDetail {
    int32_t EntryCount;  // always kCartridgeCheckEntryCount
    uint64_t EntryAddress;
    CartridgeCheckEntry Entries[kCartridgeCheckEntryCount];
};
#pragma pack(pop)

static_assert(sizeof(CartridgeCheckResult) == 8, "result layout");
static_assert(offsetof(CartridgeCheckResult, UserAnswer) == 4, "result layout");
static_assert(sizeof(CartridgeCheckEntry) == 8, "entry layout");
static_assert(offsetof(CartridgeCheckEntry, M2) == 1, "entry layout");
static_assert(offsetof(CartridgeCheckEntry, LogoError) == 4, "entry layout");
static_assert(offsetof(CartridgeCheckDetail, EntryAddress) == 4, "detail layout");
static_assert(offsetof(CartridgeCheckDetail, Entries) == 12, "detail layout");
static_assert(sizeof(CartridgeCheckDetail) == 60, "detail layout");

// The smallest detail buffer a caller must hand in.
constexpr uint32_t kCartridgeCheckDetailBytes = sizeof(CartridgeCheckDetail);

}  // namespace zel
