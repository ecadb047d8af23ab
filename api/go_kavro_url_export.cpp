// PrGetGoKavroUrl: the web address of one link category for a printer, copied into the caller's
// buffer with the two-call size protocol.
#include "api/base_info.h"
#include "api/export_boundary.h"
#include "api/export_text.h"
#include "api/exports.h"
#include "api/get_printer_status.h"
#include "foundation/lookup_scope.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"
#include "inksupply/online_link_rules.h"
#include "inksupply/online_links.h"
#include "status/status_reply_parser.h"

namespace zel {
namespace {

// One status of the printer through the one-shot query, decoded.
std::optional<StatusRecord> ReadOneStatus(const std::wstring& printerName) {
    // The reply is a global block owned by the caller. A record comes back only for a positive
    // length, a non-null block and a decode result of 1. Any other case gives an empty optional.
    BYTE* reply = nullptr;
    CGetPrinterStatus query;
    const int length = query.ProcMain(printerName.c_str(), &reply);
    std::optional<StatusRecord> record;
    if (length > 0 && reply != nullptr) {
        StatusRecord decoded{};
        if (ConvertStatusInfo(&decoded, reply, static_cast<size_t>(length)) == 1) record = decoded;
    }
    // The block is freed whatever the decoding gave, including a non-null block that came with a
    // non-positive length.
    if (reply != nullptr) GlobalFree(reply);
    return record;
}

// Returns -1 when the printer information is refused, kLinkNone when there is no size pointer or
// no link is found, and otherwise what CopyLinkOut returned, with *size updated.
int GetGoKavroUrl(const std::wstring& printerName, const std::wstring& driverName,
                  const std::wstring& portName, const std::wstring& modelId, DWORD category,
                  const std::wstring& additional, DWORD* size, LPWSTR buffer) {
    TraceScope scope(L"PrGetGoKavroUrl");
    LookupScope lookups;
    RegistryRedirectScope redirect(kRedirectByDriver, driverName);
    if (BaseInfo().SetPrinterInformation(printerName, driverName, portName, modelId, L"", L"") <
        0) {
        TraceWrite(scope, L"Error : SetPrinterInformation\n");
        return -1;
    }
    // A null size pointer is checked only after the printer information is set. It ends the call
    // before any status is read.
    if (size == nullptr) return kLinkNone;
    const CBaseInfo& info = BaseInfo();
    OnlineLinkRequest request;
    request.printerName = info.PrinterName();
    request.driverName = info.DriverName();
    request.modelId = info.ModelId();
    request.dataFile = info.ProfileName();
    request.resourceLibrary = info.ResourceName();
    request.category = LinkCategoryOf(category);
    request.additional = additional;
    // The lambda captures by reference, so the printer is queried only if FindOnlineLink calls it,
    // at most once per call.
    request.readStatus = [&] { return ReadOneStatus(request.printerName); };
    const OnlineLink link = FindOnlineLink(request);
    if (link.result != kLinkCopied) return kLinkNone;
    // The caller's size goes in and CopyLinkOut's size comes back to *size. This is the two-call
    // protocol, so a first call can learn the size it needs.
    unsigned long bytes = *size;
    const int copied = CopyLinkOut(link.text, &bytes, buffer);
    *size = bytes;
    TraceWrite(scope, L"category = %d, result = %d\n", request.category, copied);
    return copied;
}

}  // namespace
}  // namespace zel

extern "C" int WINAPI PrGetGoKavroUrl(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName,
                                      LPCWSTR lpszPortName, LPCWSTR lpszModelID, DWORD dwCategory,
                                      LPCWSTR lpszAddition, DWORD* pdwSize, LPWSTR lpszUrl) {
    // kLinkNone goes to the boundary wrapper, the same value the function gives when no link is
    // found.
    return zel::AtExportBoundary(zel::kLinkNone, [&] {
        return zel::GetGoKavroUrl(zel::ExportText(lpszPrnName), zel::ExportText(lpszDrvName),
                                  zel::ExportText(lpszPortName), zel::ExportText(lpszModelID),
                                  dwCategory, zel::ExportText(lpszAddition), pdwSize, lpszUrl);
    });
}
