// Exports of the one-shot status query.
#include <windows.h>
#include <process.h>

#include <exception>

#include "api/get_printer_status.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"

using zel::CGetPrinterStatus;
using zel::TraceScope;
using zel::TraceWrite;

namespace {

struct StatusQueryRequest {
    const wchar_t* printerName;
    BYTE** buffer;
    BYTE* cartridgeVerdict;
    int result;
};

int RunQuery(const wchar_t* printerName, BYTE** buffer) {
    try {
        CGetPrinterStatus query;
        return query.ProcMain(printerName, buffer);
    } catch (const std::bad_alloc&) {
        return zel::kQueryOutOfMemory;
    } catch (...) {
        return zel::kQueryLibraryFault;
    }
}

unsigned __stdcall ExGetStatus2(void* argument) {
    TraceScope scope(L"ExGetStatus2");
    auto* request = static_cast<StatusQueryRequest*>(argument);
    request->result = RunQuery(request->printerName, request->buffer);
    if (request->cartridgeVerdict != nullptr) {
        // The genuine-cartridge check is not part of the library yet; without it the verdict
        // stays 0, as it does whenever that check fails.
        *request->cartridgeVerdict = 0;
    }
    TraceWrite(scope, L"result = %d\n", request->result);
    return 0;
}

}  // namespace

extern "C" {

int WINAPI PrGetPrinterStatus(LPCSTR lpszPrnName, LPBYTE* ppStatus) {
    TraceScope scope(L"PrGetPrinterStatus");
    if (lpszPrnName == nullptr || lpszPrnName[0] == '\0') return zel::kQueryNoPrinterName;
    std::wstring name;
    try {
        name = zel::FromSystemCodePage(lpszPrnName);
    } catch (...) {
        return zel::kQueryOutOfMemory;
    }
    if (name.empty()) return zel::kQueryOutOfMemory;
    return RunQuery(name.c_str(), ppStatus);
}

int WINAPI PrGetPrinterStatus2(LPCWSTR lpszPrnName, LPBYTE* ppStatus, BYTE* pbCartridgeVerdict) {
    TraceScope scope(L"PrGetPrinterStatus2");
    StatusQueryRequest request{lpszPrnName, ppStatus, pbCartridgeVerdict, 0};
    const uintptr_t thread = _beginthreadex(nullptr, 0, &ExGetStatus2, &request, 0, nullptr);
    if (thread == 0) {
        TraceWrite(scope, L"Error : worker thread not started\n");
        return zel::kQueryThreadNotStarted;
    }
    WaitForSingleObject(reinterpret_cast<HANDLE>(thread), INFINITE);
    CloseHandle(reinterpret_cast<HANDLE>(thread));
    TraceWrite(scope, L"result = %d\n", request.result);
    return request.result;
}

void WINAPI PrReleasePrinterStatus(LPBYTE pStatus) {
    TraceScope scope(L"PrReleasePrinterStatus");
    if (pStatus == nullptr) return;
    if (GlobalFree(pStatus) != nullptr) TraceWrite(scope, L"Error : Buffer Free\n");
}

}  // extern "C"
