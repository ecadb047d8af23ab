// PrCheckGenuineCartridgeA and PrCheckGenuineCartridgeW: the genuine-cartridge check with its
// wait dialog and warning; and the same check, silent, for the status query's verdict.
#include "api/genuine_cartridge_export.h"

#include <memory>
#include <new>

#include "api/base_info.h"
#include "api/export_boundary.h"
#include "api/exports.h"
#include "cartridge/genuine_cartridge_check.h"
#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/lookup_scope.h"
#include "foundation/registry_layout.h"
#include "foundation/spooler_info.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// Supplies ProcMain with the printer's identity: the driver from the spooler, the port from the
// printer information, the model id from the driver's private values. The driver is checked first,
// so a printer with neither driver nor port reports the unknown driver.
int LookUpPrinter(const std::wstring& printerName, CartridgeCheckPrinter* printer) {
    TraceScope scope(L"CCheckGenuineCartridge::LookUpPrinter");
    const std::wstring driverName = GetPrinterDriverName(printerName);
    const std::optional<PrinterInfo> info = ReadPrinterInfo(printerName);
    if (driverName.empty()) return kGenuineCheckUnknownDriver;
    if (!info || info->portName.empty()) return kGenuineCheckUnknownPort;
    const std::wstring modelId =
        GetPrivateRegString(printerName, ZelDriverKey(driverName), layout::kModelId);
    if (modelId.empty()) return kGenuineCheckNoModelId;
    CBaseInfo& base = BaseInfo();
    // Its state is not checked; a fill that stopped early leaves the copied paths below empty.
    base.SetPrinterInformation(printerName, driverName, info->portName, modelId, L"", L"");
    TraceWrite(scope, L"driver = %ls, port = %ls, model = %ls\n", driverName.c_str(),
               info->portName.c_str(), modelId.c_str());
    printer->driverName = driverName;
    printer->modelId = modelId;
    printer->bdLibrary = base.BdApiLibrary();
    printer->dataFile = base.ProfileName();
    printer->resourceLibrary = base.ResourceName();
    printer->bitmapLibrary = base.BmpResName();
    return 0;
}

}  // namespace

// One spooler look is shared by every lookup of the check, and LookUpPrinter is the identity
// source.
int CheckGenuineCartridge(const std::wstring& printerName, CartridgeCheckResult* result,
                          CartridgeCheckDetail* detail, uint32_t* size, bool interactive) {
    LookupScope lookups;
    return CCheckGenuineCartridge().ProcMain(printerName, result, detail, size, interactive,
                                             &LookUpPrinter);
}

// Size protocol in two passes: a first call with no detail must answer too-small and set size; the
// second fills a buffer of exactly that size. Any other answer, a failed allocation or a failing
// second pass gives 0 (unknown).
BYTE SilentCartridgeVerdict(const std::wstring& printerName) {
    TraceScope scope(L"SilentCartridgeVerdict");
    CartridgeCheckResult result{0, kCartridgeAnswerGoOn};
    uint32_t size = 0;
    if (CheckGenuineCartridge(printerName, &result, nullptr, &size, false) !=
        kGenuineCheckBufferTooSmall)
        return 0;
    // nothrow, so running out of memory yields 0 instead of an exception.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
    if (!buffer) return 0;
    auto* detail = reinterpret_cast<CartridgeCheckDetail*>(buffer.get());
    if (CheckGenuineCartridge(printerName, &result, detail, &size, false) != 0) return 0;
    // LogoErrorFound 0 gives 2 (all genuine); any other value gives 1.
    return result.LogoErrorFound == 0 ? 2 : 1;
}

}  // namespace zel

namespace {

// Bridges the exports' DWORD size to the check's uint32_t and writes it back, so on -62 the caller
// learns the bytes needed; a null size is passed on as null.
int CheckWithSize(const std::wstring& printerName, zel::CartridgeCheckResult* result,
                  zel::CartridgeCheckDetail* detail, DWORD* size) {
    zel::TraceScope scope(L"PrCheckGenuineCartridge");
    uint32_t bytes = size != nullptr ? static_cast<uint32_t>(*size) : 0;
    const int answer = zel::CheckGenuineCartridge(printerName, result, detail,
                                                  size != nullptr ? &bytes : nullptr, true);
    if (size != nullptr) *size = bytes;
    zel::TraceWrite(scope, L"result = %d\n", answer);
    return answer;
}

}  // namespace

extern "C" int WINAPI PrCheckGenuineCartridgeA(LPCSTR lpszPrnName,
                                               zel::CartridgeCheckResult* pResult,
                                               zel::CartridgeCheckDetail* pDetail, DWORD* pdwSize) {
    // An exception thrown inside the check becomes kGenuineCheckModelOrRedirect.
    return zel::AtExportBoundary<int>(zel::kGenuineCheckModelOrRedirect, [&]() -> int {
        // The narrow name is converted from the system code page; null stands for an empty name.
        const std::wstring name =
            lpszPrnName != nullptr ? zel::FromSystemCodePage(lpszPrnName) : std::wstring();
        return CheckWithSize(name, pResult, pDetail, pdwSize);
    });
}

extern "C" int WINAPI PrCheckGenuineCartridgeW(LPCWSTR lpszPrnName,
                                               zel::CartridgeCheckResult* pResult,
                                               zel::CartridgeCheckDetail* pDetail, DWORD* pdwSize) {
    return zel::AtExportBoundary<int>(zel::kGenuineCheckModelOrRedirect, [&]() -> int {
        return CheckWithSize(lpszPrnName != nullptr ? std::wstring(lpszPrnName) : std::wstring(),
                             pResult, pDetail, pdwSize);
    });
}
