/*
 * Reads a bitmap resource in place as a packed DIB and builds a palette from its colour table.
 * LoadPackedPicture checks the header, then sizes the colour table with ColourCount, the optional
 * three bit-field masks and one padded row per line, and refuses the resource unless all of these
 * fit in its bytes. MakePicturePalette reads the colour table from just after the header, so it
 * relies on a picture that LoadPackedPicture accepted.
 */
#include "inksupply/package_popup_picture.h"

#include <vector>

namespace zel {
namespace {

// The colour count of the header, else the full table of a 1, 4 or 8-bit picture; none for
// deeper pictures.
unsigned ColourCount(const BITMAPINFOHEADER& header) {
    // A non-zero biClrUsed is taken as it stands; LoadPackedPicture then refuses anything above
    // 256.
    if (header.biClrUsed != 0) return header.biClrUsed;
    switch (header.biBitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

}  // namespace

std::optional<PackedPicture> LoadPackedPicture(HINSTANCE module, WORD bitmapId) {
    if (module == nullptr || bitmapId == 0) return std::nullopt;
    // Resource type 2 is RT_BITMAP.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(bitmapId), MAKEINTRESOURCEW(2));
    if (found == nullptr) return std::nullopt;
    const DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes =
        loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (bytes == nullptr || size < sizeof(BITMAPINFOHEADER)) return std::nullopt;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
    // A negative biHeight marks a top-down picture, so only zero is refused here; a header
    // claiming more bytes than the resource holds is refused before anything past it is read.
    if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biSize > size ||
        header->biWidth <= 0 || header->biHeight == 0 || header->biPlanes != 1) {
        return std::nullopt;
    }
    const unsigned colours = ColourCount(*header);
    if (colours > 256) return std::nullopt;
    const unsigned long long width = static_cast<unsigned long long>(header->biWidth);
    // The row count is the height's magnitude: -64 gives 64 rows. The subtraction is done in
    // unsigned arithmetic, so even the most negative height converts without overflow.
    const unsigned long long height = header->biHeight < 0
                                          ? 0ull - static_cast<long long>(header->biHeight)
                                          : static_cast<unsigned long long>(header->biHeight);
    // Each row is padded to a multiple of four bytes: a 24-bit row 10 pixels wide holds 240 bits,
    // (240 + 31) / 32 = 8 words, so 32 bytes.
    const unsigned long long rowBytes = ((width * header->biBitCount + 31) / 32) * 4;
    // With BI_BITFIELDS, three 4-byte colour masks are counted between the header and the colour
    // table.
    const unsigned long long masks = header->biCompression == BI_BITFIELDS ? 12 : 0;
    // An 8-bit BI_RGB picture with a 40-byte header and a full table has its pixels at 40 + 0 +
    // 256 * 4 = 1064 bytes.
    const unsigned long long pixelsAt = header->biSize + masks + colours * 4ull;
    if (header->biCompression != BI_RGB && header->biCompression != BI_BITFIELDS) {
        return std::nullopt;
    }
    // The sizes are 64-bit, so a large width or height cannot wrap around and slip past this
    // check.
    if (pixelsAt + rowBytes * height > size) return std::nullopt;
    PackedPicture picture;
    picture.info = reinterpret_cast<const BITMAPINFO*>(bytes);
    picture.pixels = bytes + pixelsAt;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.colours = colours;
    return picture;
}

HPALETTE MakePicturePalette(const PackedPicture& picture) {
    // A picture deeper than 8 bits with a zero biClrUsed has no table and gets no palette.
    if (picture.colours == 0) return nullptr;
    std::vector<BYTE> memory(sizeof(LOGPALETTE) + picture.colours * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(memory.data());
    // 0x300 is the LOGPALETTE version GDI expects.
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(picture.colours);
    const auto* table = reinterpret_cast<const RGBQUAD*>(
        reinterpret_cast<const BYTE*>(picture.info) + picture.info->bmiHeader.biSize);
    for (unsigned i = 0; i < picture.colours; ++i) {
        palette->palPalEntry[i].peRed = table[i].rgbRed;
        palette->palPalEntry[i].peGreen = table[i].rgbGreen;
        palette->palPalEntry[i].peBlue = table[i].rgbBlue;
        palette->palPalEntry[i].peFlags = 0;
    }
    return CreatePalette(palette);
}

}  // namespace zel
