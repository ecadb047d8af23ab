/*
 * Computes where the package picture lands on the printed page by scaling it by the printer's
 * resolution over the screen's and centring it in an 80 by 100 mm area.
 */
#include "inksupply/package_popup_print_layout.h"

namespace zel {
namespace {

constexpr double kAreaWidthMm = 80.0;
constexpr double kAreaHeightMm = 100.0;
constexpr double kMmPerInch = 25.4;

// Half the space the picture leaves in the area, in printer dots; a picture larger than the area
// starts at 0 instead of a negative offset. At 600 dpi (about 23.6 dots per mm), a picture 1200
// dots wide gives (80 - 50.8) * 0.5 * 23.6, cut to 344.
int Offset(double areaMm, double sizeDots, double dotsPerMm) {
    const double offset = (areaMm - sizeDots / dotsPerMm) * 0.5 * dotsPerMm;
    return offset > 0 ? static_cast<int>(offset) : 0;
}

}  // namespace

PrintedPictureRect LayOutPrintedPicture(int pictureWidth, int pictureHeight, int screenDpiX,
                                        int screenDpiY, int printerDpiX, int printerDpiY) {
    PrintedPictureRect rect;
    if (screenDpiX <= 0 || screenDpiY <= 0 || printerDpiX <= 0 || printerDpiY <= 0) return rect;
    // A 100-pixel picture on a 96 dpi screen and a 600 dpi printer becomes 100 * 600 / 96 = 625
    // dots wide.
    const double sx = static_cast<double>(printerDpiX) / screenDpiX;
    const double sy = static_cast<double>(printerDpiY) / screenDpiY;
    const double px = printerDpiX / kMmPerInch;
    const double py = printerDpiY / kMmPerInch;
    const double width = pictureWidth * sx;
    const double height = pictureHeight * sy;
    rect.width = static_cast<int>(width);
    rect.height = static_cast<int>(height);
    rect.left = Offset(kAreaWidthMm, width, px);
    rect.top = Offset(kAreaHeightMm, height, py);
    return rect;
}

}  // namespace zel
