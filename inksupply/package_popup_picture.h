// A bitmap resource read in place as a packed DIB: header, colour table and pixels, each checked
// to lie inside the resource, so a short or damaged picture is refused instead of read past.
#pragma once

#include <windows.h>

#include <optional>

namespace zel {

struct PackedPicture {
    const BITMAPINFO* info = nullptr;
    const void* pixels = nullptr;
    int width = 0;
    int height = 0;        // rows, whatever the direction
    unsigned colours = 0;  // entries of the colour table
};

std::optional<PackedPicture> LoadPackedPicture(HINSTANCE module, WORD bitmapId);

// A palette from the picture's colour table; null for a picture without one.
HPALETTE MakePicturePalette(const PackedPicture& picture);

}  // namespace zel
