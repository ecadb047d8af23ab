#include "prefs/document_properties.h"

#include <winspool.h>

#include <atomic>
#include <optional>
#include <vector>

#include "foundation/trace.h"

namespace zel {
namespace {

class SpoolerDocumentProperties : public DocumentPropertiesCaller {
  public:
    LONG Call(HWND owner, HANDLE printer, const std::wstring& printerName, DEVMODEW* out,
              DEVMODEW* in, DWORD mode) override {
        // DocumentPropertiesW takes a writable name, hence the copy.
        std::wstring name = printerName;
        return DocumentPropertiesW(owner, printer, &name[0], out, in, mode);
    }
};

SpoolerDocumentProperties g_spooler;
std::atomic<DocumentPropertiesCaller*> g_standIn{nullptr};

// Owns one printer handle for a scope: a failed open leaves the handle null, which callers test,
// and the destructor closes only a real handle.
class OpenedPrinter {
  public:
    OpenedPrinter(const std::wstring& name, ACCESS_MASK access) {
        PRINTER_DEFAULTSW defaults{};
        defaults.DesiredAccess = access;
        // OpenPrinterW takes a writable name, hence the copy.
        std::wstring text = name;
        if (!OpenPrinterW(&text[0], &m_handle, &defaults)) m_handle = nullptr;
    }
    ~OpenedPrinter() {
        if (m_handle != nullptr) ClosePrinter(m_handle);
    }
    OpenedPrinter(const OpenedPrinter&) = delete;
    OpenedPrinter& operator=(const OpenedPrinter&) = delete;
    HANDLE Handle() const { return m_handle; }

  private:
    HANDLE m_handle = nullptr;
};

// Two-call pattern: the first call only reports the size, and 0 needed means the printer could not
// be read; an empty vector signals either failure.
std::vector<BYTE> PrinterInfo2(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed == 0) return {};
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return {};
    return buffer;
}

// Room for one device mode of the printer's driver: its size as the driver tells it.
std::vector<BYTE> DevModeBuffer(DocumentPropertiesCaller& caller, HANDLE printer,
                                const std::wstring& name) {
    const LONG size = caller.Call(nullptr, printer, name, nullptr, nullptr, 0);
    // A negative error, zero or anything smaller than the public DEVMODEW part gives an empty
    // buffer; the driver's size includes its private data after that part.
    if (size < static_cast<LONG>(sizeof(DEVMODEW))) return {};
    return std::vector<BYTE>(static_cast<size_t>(size));
}

}  // namespace

DocumentPropertiesCaller& CurrentDocumentProperties() {
    // Read once, so a concurrent reset cannot make the null test and the returned object disagree.
    DocumentPropertiesCaller* standIn = g_standIn;
    return standIn != nullptr ? *standIn : g_spooler;
}

void SetDocumentPropertiesForTests(DocumentPropertiesCaller* standIn) { g_standIn = standIn; }

std::wstring DocumentPropertiesMutexName(const std::wstring& printerName) {
    std::wstring name = L"ZEL3 CallDocumentProperties /DP_" + printerName;
    for (wchar_t& c : name) {
        if (c == L'\\') c = L'/';
    }
    return name;
}

bool ShowDocumentProperties(const std::wstring& printerName) {
    TraceScope scope(L"ShowDocumentProperties");
    // Administer access stores the result as the printer's own settings; a user without it
    // still sees the dialog and keeps the result as the user's device mode.
    bool administer = true;
    OpenedPrinter admin(printerName, PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER);
    // Kept in an optional so the fallback handle stays open until the function returns.
    std::optional<OpenedPrinter> user;
    HANDLE printer = admin.Handle();
    if (printer == nullptr) {
        administer = false;
        user.emplace(printerName, PRINTER_ACCESS_USE);
        printer = user->Handle();
    }
    if (printer == nullptr) {
        TraceWrite(scope, L"Error OpenPrinter, LastError = %lu\n", GetLastError());
        return false;
    }
    std::vector<BYTE> info = PrinterInfo2(printer);
    if (info.empty()) {
        TraceWrite(scope, L"Error GetPrinter, LastError = %lu\n", GetLastError());
        return false;
    }
    // pDevMode and the structure's other pointers point into this same buffer, so info must stay
    // alive while they are used.
    auto* printerInfo = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    DocumentPropertiesCaller& caller = CurrentDocumentProperties();
    std::vector<BYTE> current;
    // With no stored device mode, the driver's default is fetched with DM_OUT_BUFFER alone and
    // becomes the dialog's input.
    DEVMODEW* in = printerInfo->pDevMode;
    if (in == nullptr) {
        current = DevModeBuffer(caller, printer, printerName);
        if (current.empty()) return false;
        in = reinterpret_cast<DEVMODEW*>(current.data());
        if (caller.Call(nullptr, printer, printerName, in, nullptr, DM_OUT_BUFFER) != IDOK) {
            return false;
        }
    }
    std::vector<BYTE> result = DevModeBuffer(caller, printer, printerName);
    if (result.empty()) return false;
    auto* out = reinterpret_cast<DEVMODEW*>(result.data());
    const LONG answer = caller.Call(nullptr, printer, printerName, out, in,
                                    DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
    // Any other answer, such as a negative failure, means the dialog did not come up.
    if (answer != IDOK && answer != IDCANCEL) {
        TraceWrite(scope, L"Error DocumentProperties (%ld)\n", answer);
        return false;
    }
    if (answer == IDOK) {
        if (administer) {
            // Only the device mode is replaced; the rest of the level-2 data read above is written
            // back as it was.
            printerInfo->pDevMode = out;
            printerInfo->pSecurityDescriptor = nullptr;  // leave the printer's security alone
            if (!SetPrinterW(printer, 2, info.data(), 0)) {
                TraceWrite(scope, L"Error SetPrinter(2), LastError = %lu\n", GetLastError());
            }
        } else {
            PRINTER_INFO_8W global{out};
            PRINTER_INFO_9W perUser{out};
            // Level 8 is tried first, and level 9 only when it fails; a failure of both is only
            // traced, and the function still reports the dialog as shown.
            if (!SetPrinterW(printer, 8, reinterpret_cast<BYTE*>(&global), 0) &&
                !SetPrinterW(printer, 9, reinterpret_cast<BYTE*>(&perUser), 0)) {
                TraceWrite(scope, L"Error SetPrinter(8, 9), LastError = %lu\n", GetLastError());
            }
        }
    }
    return true;
}

}  // namespace zel
