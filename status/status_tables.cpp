/*
 * Holds the status tables and the lookups over them. GetStatusNo maps a decoded record to a status
 * number by the first matching row of the status code table. It uses ChooseWarning's single
 * warning and, for rows with an ink mask, the four bits per ink from ComputeInkStateBits.
 * SearchStatusInfo then finds that number's row in the status information table for a channel
 * kind, and FindPictureSet finds the row's picture set. ChannelKind sorts channel ids, and
 * ReadHbmStatus takes a status number straight from an "hbm" reply. Both searches return their
 * first match, so row order matters.
 */
#include "status/status_tables.h"

#include <cctype>
#include <initializer_list>

namespace zel {

// clang-format off
const StatusCodeRow kStatusCodeTable[30] = {
    // StatusCode, ErrorCode, warning, ink mask, status number
    {0x00, 0xFF, kWarningNone, 0, 21},
    {0x00, 0x00, kAny, 0, 14},
    {0x00, 0x01, kAny, 0, 18},
    {0x00, 0x02, kAny, 0, 34},
    {0x00, 0x04, kAny, 0, 6},
    {0x00, 0x05, kAny, 0x44444444, 25},
    {0x00, 0x05, kAny, 0x22222222, 60},
    {0x00, 0x05, kAny, 0x11111111, 2},
    {0x00, 0x05, kAny, 0x88888888, 61},
    {0x00, 0x06, kAny, 0, 5},
    {0x00, 0x10, kAny, 0, 31},
    {0x00, 0x12, kAny, 0, 30},
    {0x00, 0x29, kAny, 0, 67},
    {0x00, 0x2A, kAny, 0, 62},
    {0x00, kAny, kAny, 0, 9},
    {0x08, kAny, kAny, 0, 19},
    {0x0A, kAny, kAny, 0, 58},
    {kAny, kAny, 0x10, 0, 20},
    {kAny, kAny, 0x11, 0, 20},
    {kAny, kAny, 0x12, 0, 20},
    {kAny, kAny, 0x13, 0, 20},
    {kAny, kAny, 0x14, 0, 20},
    {kAny, kAny, 0x15, 0, 20},
    {kAny, kAny, 0x16, 0, 20},
    {kAny, kAny, 0x20, 0, 32},
    {0x02, kAny, kAny, 0, 11},
    {0x03, kAny, kAny, 0, 11},
    {0x04, kAny, kAny, 0, 1},
    {0x07, kAny, kAny, 0, 10},
    {kAny, kAny, kAny, 0, 21},
};

// SearchStatusInfo stops at the kChannelKindNone row with the default status number, so rows after
// that row are never found.
const StatusInfoRow kStatusInfoTable[31] = {
    // kind, status, simple, notify, message, detail, picture, ink param, trouble, sound,
    // buttons, buttons 2, reserved
    {1, 14, 12, 12, 3506, 3006, 7, -1, 0, 16010, 1601, 0, 0},
    {1, 18, 999, 12, 3507, 3007, 1, -1, 0, 0, 1612, 0, 0},
    {1, 34, 6, 12, 3508, 3008, 10, -1, 0, 16010, 1606, 0, 0},
    {1, 6, 5, 12, 3510, 3010, 4, -1, 2, 16003, 1605, 0, 0},
    {1, 2, 10, 12, 3524, 3024, 2, 0, 1, 16008, 1612, 0, 0},
    {1, 25, 10, 12, 3533, 3029, 2, 0, 1, 16008, 1612, 0, 0},
    {1, 60, 10, 12, 3536, 3032, 2, 0, 1, 16008, 1612, 0, 0},
    {1, 61, 10, 12, 3597, 3103, 2, 0, 1, 16008, 1612, 0, 0},
    {1, 5, 3, 12, 3512, 3012, 3, -1, 0, 16001, 1606, 1608, 0},
    {1, 31, 12, 12, 3532, 3028, 7, -1, 0, 16010, 1601, 0, 0},
    {1, 30, 12, 12, 3531, 3027, 9, -1, 0, 16010, 1612, 0, 0},
    {1, 67, 12, 12, 3584, 3081, 11, -1, 0, 16010, 1606, 1608, 0},
    {1, 62, 12, 12, 3586, 3083, 12, -1, 0, 16010, 1606, 0, 0},
    {1, 9, 12, 12, 3514, 3014, 7, -1, 0, 16010, 1601, 0, 0},
    {1, 17, 999, 12, 3501, 3001, 1, -1, 0, 0, 1601, 0, 0},
    {1, 11, 999, 999, 3502, 3002, 1, -1, 0, 0, 1600, 0, 0},
    {1, 1, 1, 1, 3504, 3004, 1, -1, 0, 0, 1600, 0, 0},
    {1, 10, 1, 1, 3523, 3023, 1, -1, 0, 0, 1601, 0, 0},
    {1, 19, 12, 12, 3526, 3026, 2, 0, 1, 16010, 1601, 0, 0},
    {1, 58, 1, 1, 3554, 3050, 1, -1, 0, 0, 1601, 0, 0},
    {1, 20, 9, 9, 3555, 3051, 5, 1, 1, 16007, 1601, 0, 0},
    {1, 32, 13, 501, 3541, 3036, 8, -1, 0, 16011, 1601, 0, 0},
    {1, 16, 12, 12, 3525, 3025, 7, -1, 0, 16010, 1601, 0, 0},
    {1, 21, 11, 11, 3528, 2002, 6, -1, 0, 16009, 1601, 0, 0},
    {1, 22, 14, 14, 3528, 2002, 6, -1, 0, 16009, 1601, 0, 0},
    {1, 59, 12, 12, 3582, 3079, 7, -1, 0, 16010, 1600, 1614, 0},
    {1, -1, 12, 12, 3529, 2101, 7, -1, 0, 16010, 1601, 0, 0},
    {2, 22, 11, 11, 3528, 2002, 6, -1, 0, 16009, 1601, 0, 0},
    {2, -1, 11, 11, 3530, 2102, 6, -1, 0, 16009, 1601, 0, 0},
    {0, 1000, 1, 1, 3527, 2001, 1, -1, 0, 0, 1600, 0, 0},
    {0, -1, 11, 11, 3528, 2002, 6, -1, 0, 16009, 1600, 0, 0},
};

const PictureSet kPictureSets[12] = {
    // set, bitmap id, value 3, value 4, blinking icon id, value 6
    {1, 511, 1, 759, 0, 0},
    {2, 512, 1, 761, 0, 1},
    {3, 512, 1, 760, 770, 1},
    {4, 512, 1, 752, 0, 1},
    {5, 510, 1, 761, 0, 1},
    {6, 512, 1, 750, 0, 1},
    {7, 512, 1, 758, 0, 1},
    {8, 510, 1, 758, 0, 1},
    {9, 512, 1, 760, 0, 1},
    {10, 512, 1, 762, 814, 1},
    {11, 512, 1, 760, 814, 1},
    {12, 512, 1, 760, 770, 1},
};
// clang-format on

int ChannelKind(uint32_t channelId) {
    // Four ids read tagged replies, one reads "hbm" replies, and every other id has no kind.
    switch (channelId) {
        case 0x4:
        case 0x10000005:
        case 0x10010003:
        case 0x10000003: return kChannelKindTagged;
        case 0x2000001: return kChannelKindHbm;
        default: return kChannelKindNone;
    }
}

uint32_t ComputeInkStateBits(const StatusRecord& record, int inkColorNum) {
    int count = inkColorNum;
    // Eight inks fill the 32 bits at four bits each; inks beyond the record's InkCount are never
    // counted.
    if (count > 8) count = 8;
    if (count > record.InkCount) count = record.InkCount;
    uint32_t bits = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t group = 0;
        // Level 0 sets bit 0 of the ink's nibble, empty or wrong bit 1, unknown bit 2 and check
        // ink bit 3; other levels leave it clear. Levels {50, 0, 255} give 0x410.
        switch (record.Ink[i]) {
            case 0: group = 0x1; break;
            case kInkLevelEmptyOrWrong: group = 0x2; break;
            case kInkLevelUnknown: group = 0x4; break;
            case kInkLevelCheckInk: group = 0x8; break;
            default: break;
        }
        bits |= group << (4 * i);
    }
    return bits;
}

uint32_t ComputeWarningBits(const StatusRecord& record) {
    uint32_t bits = 0;
    const int count = record.WarningCount < kMaxWarnings ? record.WarningCount : kMaxWarnings;
    for (int i = 0; i < count; ++i) {
        const uint8_t code = record.Warning[i];
        // Codes 0x10 to 0x17 set bit 0 and 0x30 to 0x37 set bit 1 of the nibble their low digit
        // selects, e.g. 0x12 sets bit 8 and 0x31 bit 5.
        if (code >= 0x10 && code <= 0x17) bits |= 1u << (4 * (code - 0x10));
        if (code >= 0x30 && code <= 0x37) bits |= 1u << (4 * (code - 0x30) + 1);
    }
    return bits;
}

int ChooseWarning(const StatusRecord& record) {
    const int count = record.WarningCount < kMaxWarnings ? record.WarningCount : kMaxWarnings;
    if (count == 0) return -1;
    // High digits are ranked 2, 4, 3, 1, and within a rank the earliest warning wins; {0x11, 0x31,
    // 0x20} gives 0x20. Without any of these ranks the first warning is used.
    for (const int highNibble : {2, 4, 3, 1}) {
        for (int i = 0; i < count; ++i) {
            if ((record.Warning[i] >> 4) == highNibble) return record.Warning[i];
        }
    }
    return record.Warning[0];
}

int16_t GetStatusNo(const StatusRecord& record, int inkColorNum) {
    const int warning = ChooseWarning(record);
    bool inkBitsKnown = false;
    uint32_t inkBits = 0;
    for (const StatusCodeRow& row : kStatusCodeTable) {
        // kAny matches every value; other entries are compared in their low eight bits.
        if (row.statusCode != kAny && (row.statusCode & 0xFF) != record.StatusCode) continue;
        if (row.errorCode != kAny && (row.errorCode & 0xFF) != record.ErrorCode) continue;
        // A kWarningNone row needs an empty warning list; a row with a specific warning needs it
        // to be the chosen one.
        if (row.warning == kWarningNone) {
            if (record.WarningCount != 0) continue;
        } else if (row.warning != kAny) {
            if (record.WarningCount == 0 || warning != row.warning) continue;
        }
        // Ink bits are computed at most once per call. With status 0, error 5 and bits 0x410, the
        // 0x44444444 row matches first and gives 25.
        if (row.inkMask != 0) {
            if (!inkBitsKnown) {
                inkBits = ComputeInkStateBits(record, inkColorNum);
                inkBitsKnown = true;
            }
            if ((inkBits & row.inkMask) == 0) continue;
        }
        return static_cast<int16_t>(row.statusNo);
    }
    // 0 when no row matches.
    return 0;
}

int SearchStatusInfo(int kind, int statusNo) {
    constexpr int kRows = static_cast<int>(sizeof(kStatusInfoTable) / sizeof(kStatusInfoTable[0]));
    for (int i = 0; i < kRows; ++i) {
        const StatusInfoRow& row = kStatusInfoTable[i];
        if (row.kind == kind && row.statusNo == statusNo) return i;
        if (row.kind == kChannelKindNone && row.statusNo == kStatusDefaultRow) break;
    }
    return -1;
}

const PictureSet* FindPictureSet(int number) {
    for (const PictureSet& set : kPictureSets) {
        if (static_cast<int>(set.number) == number) return &set;
    }
    return nullptr;
}

bool ReadHbmStatus(const uint8_t* reply, size_t length, int* statusNo) {
    // Needs "hbm" in any case, then fields of type, size and data. The first 0xFE field gives its
    // first data byte as the number. "HBM" 01 02 xx xx FE 01 16 skips four bytes and yields 22.
    if (reply == nullptr || length < 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (std::tolower(reply[i]) != "hbm"[i]) return false;
    }
    size_t offset = 3;
    while (offset + 2 <= length) {
        const uint8_t type = reply[offset];
        const uint8_t size = reply[offset + 1];
        // A 0xFF type or a field running past the reply ends the search without a number.
        if (type == 0xFF || offset + 2 + size > length) return false;
        if (type == 0xFE) {
            if (size == 0) return false;
            *statusNo = reply[offset + 2];
            return true;
        }
        offset += 2 + size;
    }
    return false;
}

}  // namespace zel
