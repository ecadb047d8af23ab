// The decoded status of a printer. Portable.
#pragma once

#include <cstdint>

namespace zel {

constexpr int kMaxInks = 10;
constexpr int kMaxWarnings = 30;
constexpr int kJobNameBytes = 33;
constexpr int kField1FBytes = 20;

// Ink levels beyond 0 to 100.
constexpr uint8_t kInkLevelCheckInk = 253;      // "i" / "CI"
constexpr uint8_t kInkLevelEmptyOrWrong = 254;  // "r", "w" / "RE", "WE"
constexpr uint8_t kInkLevelUnknown = 255;       // "n" / "NA"

struct StatusRecord {
    uint8_t StatusCode;
    uint8_t ErrorCode;
    uint8_t InkCount;
    uint8_t Ink[kMaxInks];
    uint8_t InkCodeCount;
    uint16_t InkCode[kMaxInks];
    uint16_t InkColor[kMaxInks];  // the text form fills InkCode then InkColor as one list of 20
    uint32_t InkStateBits;
    uint32_t WarningBits;
    uint8_t WarningCount;
    uint8_t Warning[kMaxWarnings];
    uint8_t RcCode;
    uint32_t Cancelled;
    uint32_t JobId;
    char JobName[kJobNameBytes];
    int32_t Field24;
    int32_t Field0E;
    // Whether the status carried the two fields: a printer may send 0xFFFFFFFF, which reads -1.
    bool HasField24;
    bool HasField0E;
    uint32_t Field1FLength;
    uint8_t Field1F[kField1FBytes];
    uint8_t InkExtra[kMaxInks];
};

// The values every conversion starts from.
void SetInitialStatusValues(StatusRecord* record);

}  // namespace zel
