// Which cartridge picture the shop's package pop-up shows: the colour code stored for an ink
// ("BK", "C", ...) gives a bitmap directly (the first pop-up) or a colour index that is looked up
// in the resource library's ink picture table (the second pop-up). Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zel {

constexpr uint16_t kInkPictureEnd = 0xFFFF;
constexpr uint16_t kFallbackInkBitmap = 31200;

struct InkColourCode {
    uint16_t bitmapId;  // the first pop-up's picture
    int colourIndex;    // the second pop-up's row of the picture table
    bool known;         // false: an unknown code, shown as black
};

// The code is compared exactly: "bk" is unknown.
InkColourCode LookUpInkColour(const std::wstring& code);

// One row of the picture table: three little-endian 16-bit numbers.
struct InkPictureRow {
    uint16_t inkNo;
    uint16_t bitmapId;
    uint16_t stringId;
};

struct InkPictureChoice {
    InkPictureRow row;
    bool found;  // false: the index has no row and the first row stands in
};

// The row of a colour index. The walk stops at the end row (0xFFFF) and, where the table lacks
// one, at the end of its bytes. Nothing when the table holds no whole row.
std::optional<InkPictureChoice> FindInkPicture(const void* table, size_t size, int colourIndex);

}  // namespace zel
