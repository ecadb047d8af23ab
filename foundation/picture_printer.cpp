/*
 * Prints one picture page through GDI. PrinterPageSetup copies the printer's DEVMODE, and
 * BeginPage makes a device context from it and starts a document and its page. DrawPicture
 * stretches a DIB into a rectangle, and EndPage closes the page, the document and the context. The
 * context is the only state, held from BeginPage to EndPage, so calls go BeginPage, any number of
 * DrawPicture, then EndPage; DrawPicture and EndPage do nothing without it. CurrentPicturePrinter
 * hands out the GDI printer unless a test has installed another one.
 */
#include "foundation/picture_printer.h"

#include <winspool.h>

#include <memory>
#include <vector>

#include "foundation/trace.h"

namespace zel {
namespace {

// The printer's page setup: the user's default (level 9), the printer's (level 8), else the one of
// its queue (level 2).
std::vector<BYTE> PrinterPageSetup(const std::wstring& printerName) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
    // Without a handle there is no setup, and BeginPage then reports failure.
    if (!OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), &printer, &access)) return {};
    std::vector<BYTE> setup;
    for (DWORD level : {9u, 8u, 2u}) {
        DWORD needed = 0;
        // This first call only asks for the size. A level the printer cannot give leaves needed at
        // 0, and the next level is tried.
        GetPrinterW(printer, level, nullptr, 0, &needed);
        if (needed == 0) continue;
        std::vector<BYTE> info(needed);
        if (!GetPrinterW(printer, level, info.data(), needed, &needed)) continue;
        const DEVMODEW* mode = nullptr;
        if (level == 2) {
            mode = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
        } else {
            // Levels 8 and 9 are both read through the level-9 structure, whose only member is the
            // DEVMODE pointer, just as in the level-8 one.
            mode = reinterpret_cast<const PRINTER_INFO_9W*>(info.data())->pDevMode;
        }
        if (mode == nullptr) continue;
        const BYTE* start = reinterpret_cast<const BYTE*>(mode);
        // The copy spans the public part and the driver's private data after it, e.g. dmSize 220
        // plus dmDriverExtra 1000 gives 1220 bytes, so the setup outlives the info buffer.
        setup.assign(start, start + mode->dmSize + mode->dmDriverExtra);
        break;
    }
    ClosePrinter(printer);
    return setup;
}

class GdiPicturePrinter : public PicturePrinter {
  public:
    bool BeginPage(const std::wstring& printerName, const std::wstring& documentName,
                   int* dotsPerInchX, int* dotsPerInchY) override {
        TraceScope scope(L"GdiPicturePrinter::BeginPage");
        const std::vector<BYTE> setup = PrinterPageSetup(printerName);
        if (setup.empty()) {
            TraceWrite(scope, L"Failed to get DEVMODE\n");
            return false;
        }
        m_dc = CreateDCW(L"WINSPOOL", printerName.c_str(), nullptr,
                         reinterpret_cast<const DEVMODEW*>(setup.data()));
        if (m_dc == nullptr) {
            TraceWrite(scope, L"::CreateDC failed\n");
            return false;
        }
        DOCINFOW document{};
        document.cbSize = sizeof(document);
        document.lpszDocName = documentName.c_str();
        const int doc = StartDocW(m_dc, &document);
        // The StartDoc and StartPage results are only traced; the method returns true whatever
        // they give.
        TraceWrite(scope, L"StartDoc = %d, GetLastError = %lu\n", doc, GetLastError());
        const int page = StartPage(m_dc);
        TraceWrite(scope, L"StartPage = %d, GetLastError = %lu\n", page, GetLastError());
        *dotsPerInchX = GetDeviceCaps(m_dc, LOGPIXELSX);
        *dotsPerInchY = GetDeviceCaps(m_dc, LOGPIXELSY);
        return true;
    }
    void DrawPicture(const BITMAPINFO* picture, const void* pixels, const RECT& target) override {
        if (m_dc == nullptr) return;
        const BITMAPINFOHEADER& header = picture->bmiHeader;
        // The whole bitmap is the source. A negative biHeight marks a top-down DIB, so its
        // absolute value is the row count, e.g. -600 gives 600 rows.
        StretchDIBits(m_dc, target.left, target.top, target.right - target.left,
                      target.bottom - target.top, 0, 0, header.biWidth,
                      header.biHeight < 0 ? -header.biHeight : header.biHeight, pixels, picture,
                      DIB_RGB_COLORS, SRCCOPY);
    }
    void EndPage() override {
        if (m_dc == nullptr) return;
        TraceScope scope(L"GdiPicturePrinter::EndPage");
        const int page = ::EndPage(m_dc);
        TraceWrite(scope, L"EndPage = %d, GetLastError = %lu\n", page, GetLastError());
        const int doc = EndDoc(m_dc);
        TraceWrite(scope, L"EndDoc = %d, GetLastError = %lu\n", doc, GetLastError());
        // Clearing the context makes a second EndPage, or a DrawPicture after it, do nothing.
        DeleteDC(m_dc);
        m_dc = nullptr;
    }

  private:
    HDC m_dc = nullptr;
};

GdiPicturePrinter g_gdiPrinter;
PicturePrinter* g_standIn = nullptr;

}  // namespace

PicturePrinter& CurrentPicturePrinter() {
    return g_standIn != nullptr ? *g_standIn : static_cast<PicturePrinter&>(g_gdiPrinter);
}

void SetPicturePrinterForTests(PicturePrinter* standIn) { g_standIn = standIn; }

}  // namespace zel
