// Where the printed package picture goes on the page: at the size it has on screen, centred in an
// area of 80 mm by 100 mm at the page's top-left corner. Portable.
#pragma once

namespace zel {

struct PrintedPictureRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Dots per inch of the screen and the printer; the picture's size in pixels. A resolution of 0
// gives an empty rectangle.
PrintedPictureRect LayOutPrintedPicture(int pictureWidth, int pictureHeight, int screenDpiX,
                                        int screenDpiY, int printerDpiX, int printerDpiY);

}  // namespace zel
