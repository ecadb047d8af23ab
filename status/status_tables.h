// The fixed tables that turn a decoded status into one row of the status information table:
// the status code table, the status information table and the picture sets; and the channel
// kinds, the "hbm" reply form and the ink-state and warning bits. Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "status/status_record.h"

namespace zel {

// How a channel's reply is read.
constexpr int kChannelKindNone = 0;
constexpr int kChannelKindTagged = 1;  // the binary and text forms
constexpr int kChannelKindHbm = 2;
int ChannelKind(uint32_t channelId);

// Status numbers the system sets itself.
constexpr int kStatusCommError = 21;
constexpr int kStatusCommErrorReported = 22;
constexpr int kStatusDifferentModel = 16;
constexpr int kStatusOffline = 59;
constexpr int kStatusSearching = 1000;
constexpr int kStatusDefaultRow = -1;

// Button sets the status object changes.
constexpr int kButtonsNone = 1600;
constexpr int kButtonsCloseOnly = 1601;
constexpr int kButtonsCancelResume = 1605;
constexpr int kButtonsOfflineQueue = 1614;

// One row of the status code table. kAny in a code column matches everything; warning kNone
// needs a record without warnings.
struct StatusCodeRow {
    int statusCode;
    int errorCode;
    int warning;
    uint32_t inkMask;
    int statusNo;
};
constexpr int kAny = -1;
constexpr int kWarningNone = -2;

struct StatusInfoRow {
    int kind;
    int statusNo;
    int simpleNo;
    int notifyCategory;
    int messageId;
    int detailId;
    int pictureSet;
    int16_t inkParam;  // -1 none
    int troubleNo;
    int soundId;
    int buttons;
    int buttons2;
    int reserved;  // always 0
};

struct PictureSet {
    uint32_t number;
    uint32_t bitmapId;
    uint32_t value3;
    uint32_t value4;
    uint32_t blinkIconId;
    uint32_t value6;
};

extern const StatusCodeRow kStatusCodeTable[30];
extern const StatusInfoRow kStatusInfoTable[31];
extern const PictureSet kPictureSets[12];

// Four bits per ink for the first inks (at most 8, never past the record's own count): level 0
// bit 0, 254 bit 1, 255 bit 2, 253 bit 3.
uint32_t ComputeInkStateBits(const StatusRecord& record, int inkColorNum);
// 0x10 + i sets bit 4i, 0x30 + i bit 4i + 1 (i = 0 to 7).
uint32_t ComputeWarningBits(const StatusRecord& record);

// The warning the code table compares: the first code with high nibble 2, else 4, else 3,
// else 1, else the first code; -1 without warnings.
int ChooseWarning(const StatusRecord& record);

// The status number of a record, 0 when no row matches.
int16_t GetStatusNo(const StatusRecord& record, int inkColorNum);

// The row index of (kind, status), or -1; (0, -1) always gives the last row.
int SearchStatusInfo(int kind, int statusNo);

// The picture set with this number, or none.
const PictureSet* FindPictureSet(int number);

// The status number of an "hbm" reply: false when it has no status entry. An entry without a
// data byte counts as having none.
bool ReadHbmStatus(const uint8_t* reply, size_t length, int* statusNo);

}  // namespace zel
