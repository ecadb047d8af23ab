/*
 * Decides whether a printer exists. It first opens the printer through the spooler and, only when
 * that fails, looks for its name in the list of local printers and connections. SpoolerDirectory
 * is the spooler side, and CurrentPrinterDirectory swaps in a test's directory instead.
 * PrinterPresenceCheck keeps the list, and the error from reading it, for all later checks on the
 * same object.
 */
#include "foundation/printer_presence.h"

#include <winspool.h>

#include "foundation/text_convert.h"

namespace zel {
namespace {

class SpoolerDirectory : public PrinterDirectory {
  public:
    DWORD OpenForUse(const std::wstring& printerName) override {
        HANDLE printer = nullptr;
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
        if (!OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), &printer, &defaults)) {
            const DWORD error = GetLastError();
            // A failed open never reports ERROR_SUCCESS, which Check would read as present.
            return error != ERROR_SUCCESS ? error : ERROR_INVALID_HANDLE;
        }
        ClosePrinter(printer);
        return ERROR_SUCCESS;
    }

    DWORD ListPrinters(std::vector<std::wstring>* names) override {
        constexpr DWORD kWhich = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
        DWORD needed = 0;
        DWORD count = 0;
        // This first call only sizes the buffer. Any error other than a too-small buffer is passed
        // on with names left untouched.
        if (!EnumPrintersW(kWhich, nullptr, 4, nullptr, 0, &needed, &count)) {
            const DWORD error = GetLastError();
            if (error != ERROR_INSUFFICIENT_BUFFER) return error;
        }
        names->clear();
        if (needed == 0) return ERROR_SUCCESS;
        std::vector<BYTE> buffer(needed);
        if (!EnumPrintersW(kWhich, nullptr, 4, buffer.data(), needed, &needed, &count)) {
            return GetLastError();
        }
        const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) {
            // Entries without a name are skipped.
            if (printers[i].pPrinterName != nullptr) names->push_back(printers[i].pPrinterName);
        }
        return ERROR_SUCCESS;
    }
};

SpoolerDirectory g_spooler;
PrinterDirectory* g_standIn = nullptr;

}  // namespace

PrinterDirectory& CurrentPrinterDirectory() {
    return g_standIn != nullptr ? *g_standIn : g_spooler;
}

void SetPrinterDirectoryForTests(PrinterDirectory* standIn) { g_standIn = standIn; }

PrinterPresence PrinterPresenceCheck::Check(const std::wstring& printerName) {
    PrinterDirectory& directory = CurrentPrinterDirectory();
    const DWORD openError = directory.OpenForUse(printerName);
    if (openError == ERROR_SUCCESS) return PrinterPresence::Present;
    // The list is read once per object, and a failed read is kept as well, so later checks do not
    // ask again.
    if (!m_listAsked) {
        m_listError = directory.ListPrinters(&m_names);
        m_listAsked = true;
    }
    if (m_listError == ERROR_SUCCESS) {
        for (const std::wstring& name : m_names) {
            if (EqualsNoCase(name, printerName)) return PrinterPresence::Present;
        }
        return PrinterPresence::Missing;
    }
    // With no list, only a name the spooler called invalid counts as missing; a stopped spooler or
    // a refused access stays Unknown.
    return openError == ERROR_INVALID_PRINTER_NAME ? PrinterPresence::Missing
                                                   : PrinterPresence::Unknown;
}

}  // namespace zel
