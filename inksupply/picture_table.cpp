/*
 * Maps an ink's colour code to its picture and walks the resource library's raw picture table. The
 * table is read byte by byte as six-byte rows of little-endian words, so neither its alignment nor
 * the host's byte order matters.
 */
#include "inksupply/picture_table.h"

namespace zel {
namespace {

struct CodeRow {
    const wchar_t* code;
    uint16_t bitmapId;
    int colourIndex;
};

// "OR" shares the picture and index of "BL".
constexpr CodeRow kCodes[] = {
    {L"BK", 31200, 0},   {L"C", 31201, 1},   {L"M", 31202, 2},   {L"Y", 31203, 3},
    {L"LC", 31204, 4},   {L"LM", 31205, 5},  {L"DY", 31206, 6},  {L"GR", 31207, 7},
    {L"PH", 31208, 8},   {L"MB", 31209, 9},  {L"RD", 31210, 10}, {L"BL", 31221, 11},
    {L"CLR", 31222, 12}, {L"CL", 31199, 99}, {L"OR", 31221, 11}, {L"LGY", 31223, 13},
};

uint16_t Word(const unsigned char* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

// Row i starts at byte i * 6: row 2 covers bytes 12 to 17.
InkPictureRow RowAt(const unsigned char* bytes, size_t index) {
    const unsigned char* at = bytes + index * 6;
    return {Word(at), Word(at + 2), Word(at + 4)};
}

}  // namespace

InkColourCode LookUpInkColour(const std::wstring& code) {
    for (const CodeRow& row : kCodes) {
        // The rows are compared in table order, and the first match wins.
        if (code == row.code) return {row.bitmapId, row.colourIndex, true};
    }
    // An unknown code falls back to the same bitmap as "BK" with colour index 0, but is marked
    // unknown.
    return {kFallbackInkBitmap, 0, false};
}

std::optional<InkPictureChoice> FindInkPicture(const void* table, size_t size, int colourIndex) {
    if (table == nullptr) return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(table);
    // A trailing partial row is ignored: 20 bytes give 3 rows.
    const size_t rows = size / 6;
    if (rows == 0) return std::nullopt;
    for (size_t i = 0; i < rows; ++i) {
        const InkPictureRow row = RowAt(bytes, i);
        if (row.inkNo == kInkPictureEnd) break;
        // The first row with the index wins.
        if (static_cast<int>(row.inkNo) == colourIndex) return InkPictureChoice{row, true};
    }
    const InkPictureRow first = RowAt(bytes, 0);
    // A table that ends before its first row has no picture to stand in.
    if (first.inkNo == kInkPictureEnd) return std::nullopt;
    return InkPictureChoice{first, false};
}

}  // namespace zel
