// Exports of the one-shot status query.
#include <windows.h>
#include <process.h>

#include <exception>

#include "api/export_boundary.h"
#include "api/genuine_cartridge_export.h"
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
    auto* request = static_cast<StatusQueryRequest*>(argument);
    // The thread's start is a boundary too: nothing may leave it.
    zel::AtExportBoundary([&] {
        TraceScope scope(L"ExGetStatus2");
        request->result = RunQuery(request->printerName, request->buffer);
        if (request->cartridgeVerdict != nullptr) {
            // 0 until the silent check succeeds; its failures leave it there.
            *request->cartridgeVerdict = 0;
            *request->cartridgeVerdict = zel::SilentCartridgeVerdict(request->printerName);
        }
        TraceWrite(scope, L"result = %d\n", request->result);
    });
    return 0;
}

}  // namespace

// What can fail around the query itself is an allocation (the trace, the name's conversion):
// an exception there answers kQueryOutOfMemory.
extern "C" {

int WINAPI PrGetPrinterStatus(LPCSTR lpszPrnName, LPBYTE* ppStatus) {
    return zel::AtExportBoundary<int>(zel::kQueryOutOfMemory, [&]() -> int {
        TraceScope scope(L"PrGetPrinterStatus");
        if (lpszPrnName == nullptr || lpszPrnName[0] == '\0') return zel::kQueryNoPrinterName;
        const std::wstring name = zel::FromSystemCodePage(lpszPrnName);
        if (name.empty()) return zel::kQueryOutOfMemory;
        return RunQuery(name.c_str(), ppStatus);
    });
}

int WINAPI PrGetPrinterStatus2(LPCWSTR lpszPrnName, LPBYTE* ppStatus, BYTE* pbCartridgeVerdict) {
    return zel::AtExportBoundary<int>(zel::kQueryOutOfMemory, [&]() -> int {
        TraceScope scope(L"PrGetPrinterStatus2");
        // Answered as it is when the worker ends before it has a result.
        StatusQueryRequest request{lpszPrnName, ppStatus, pbCartridgeVerdict,
                                   zel::kQueryOutOfMemory};
        const uintptr_t thread = _beginthreadex(nullptr, 0, &ExGetStatus2, &request, 0, nullptr);
        if (thread == 0) {
            TraceWrite(scope, L"Error : worker thread not started\n");
            return zel::kQueryThreadNotStarted;
        }
        WaitForSingleObject(reinterpret_cast<HANDLE>(thread), INFINITE);
        CloseHandle(reinterpret_cast<HANDLE>(thread));
        TraceWrite(scope, L"result = %d\n", request.result);
        return request.result;
    });
}

void WINAPI PrReleasePrinterStatus(LPBYTE pStatus) {
    zel::AtExportBoundary([&] {
        TraceScope scope(L"PrReleasePrinterStatus");
        if (pStatus == nullptr) return;
        if (GlobalFree(pStatus) != nullptr) TraceWrite(scope, L"Error : Buffer Free\n");
    });
}

}  // extern "C"
