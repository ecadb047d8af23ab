// Printing one picture page on a printer: the printer's own page setup (the user's default, else
// the printer's default, else the queue's), one document with one page, the picture stretched into
// a rectangle of the page. Printing leaves the process, so tests put a stand-in here that records
// the page instead.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

class PicturePrinter {
  public:
    virtual ~PicturePrinter() = default;
    // Opens the printer's device context and starts the document and its page; false when the
    // printer has no page setup or no context can be made (nothing is left open). The printer's
    // dots per inch come back.
    virtual bool BeginPage(const std::wstring& printerName, const std::wstring& documentName,
                           int* dotsPerInchX, int* dotsPerInchY) = 0;
    // The whole picture (a packed DIB: its header, colour table and pixels) into the rectangle.
    virtual void DrawPicture(const BITMAPINFO* picture, const void* pixels, const RECT& target) = 0;
    // Ends the page and the document and lets the context go.
    virtual void EndPage() = 0;
};

// A printer for one page at a time; the stand-in a test installed when there is one.
PicturePrinter& CurrentPicturePrinter();
// nullptr goes back to the real printers. The stand-in must outlive its use.
void SetPicturePrinterForTests(PicturePrinter* standIn);

}  // namespace zel
