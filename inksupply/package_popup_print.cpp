// Printing the package picture: the picture at the size it has on screen, centred in an area of
// 80 mm by 100 mm at the page's top-left corner, through the picture printer.
#include "foundation/picture_printer.h"
#include "foundation/trace.h"
#include "inksupply/package_popup_frame.h"
#include "inksupply/package_popup_picture.h"
#include "inksupply/package_popup_print_layout.h"

namespace zel {
namespace {

// The title is cut to this many characters before it becomes the printed document's name.
constexpr size_t kMostDocumentName = 127;

// Falls back to 96 dots per inch on both axes when the control's device context cannot be had.
void ScreenResolution(HWND control, int* x, int* y) {
    HDC screen = GetDC(control);
    *x = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    *y = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ReleaseDC(control, screen);
}

}  // namespace

void CMainFrameBase::OnPrintImageType1_2() {
    TraceScope scope(L"CMainFrameBase::OnPrintImageType1_2");
    // Both checks come before BeginPage, so no page is started for a pop-up whose picture is not
    // known.
    if (m_setup.bitmaps == nullptr) {
        TraceWrite(scope, L"error : hInst == NULL\n");
        return;
    }
    if (m_bitmapId == 0) {
        TraceWrite(scope, L"error : BMP ID == 0\n");
        return;
    }
    PicturePrinter& printer = CurrentPicturePrinter();
    int printerX = 0;
    int printerY = 0;
    // BeginPage reports the printer's dots per inch through printerX and printerY; when it fails,
    // nothing is drawn and EndPage is not called.
    if (!printer.BeginPage(m_setup.request.printerName, m_title.substr(0, kMostDocumentName),
                           &printerX, &printerY)) {
        return;
    }
    int screenX = 0;
    int screenY = 0;
    // The picture control's screen resolution, set against the printer's, gives the scale that
    // keeps the picture's on-screen size on paper.
    ScreenResolution(m_picture, &screenX, &screenY);
    const std::optional<PackedPicture> picture = LoadPackedPicture(m_setup.bitmaps, m_bitmapId);
    if (picture) {
        const PrintedPictureRect place = LayOutPrintedPicture(picture->width, picture->height,
                                                              screenX, screenY, printerX, printerY);
        const RECT target{place.left, place.top, place.left + place.width,
                          place.top + place.height};
        printer.DrawPicture(picture->info, picture->pixels, target);
    } else {
        TraceWrite(scope, L"error : the picture does not load\n");
    }
    // Once BeginPage has succeeded, the page is ended whether or not the picture loaded.
    printer.EndPage();
}

}  // namespace zel
