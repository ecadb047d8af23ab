// Stand-in for the driver's maintenance utility library that the tray program calls from its menu.
// Every entry takes the printer name and three text buffers and answers 1. Each call, and the
// library's loading and freeing ("load", "free"), appends one UTF-8 line to the file that
// ZEL_MAINT_CALLS names: the entry's name and the printer name separated by a tab.
//
// ZEL_MAINT_BLOCK names an event: a call waits for it (at most 60 s) before it returns, so that a
// test can hold a call running. ZEL_MAINT_FAULT names an entry that faults (an access violation)
// instead of returning. The ZJMAINTBAD.DLL variant (ZJMAINT_NO_CLEAN_HEAD) lacks UtCleanHeadW.
#include <windows.h>

#include <string>

#include "kit/common/log_append.h"

namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t value[520] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 520);
    return length == 0 || length >= 520 ? std::wstring() : std::wstring(value);
}

void AppendLine(const wchar_t* entry, const wchar_t* printer) {
    const std::wstring path = Environment(L"ZEL_MAINT_CALLS");
    if (path.empty()) return;
    std::wstring line = entry;
    if (printer) line += std::wstring(L"\t") + printer;
    zelkit::AppendUtf8(path, line + L"\n");
}

int Call(const wchar_t* entry, const wchar_t* printer) {
    AppendLine(entry, printer);
    const std::wstring block = Environment(L"ZEL_MAINT_BLOCK");
    if (!block.empty()) {
        HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, block.c_str());
        if (event) {
            WaitForSingleObject(event, 60000);
            CloseHandle(event);
        }
    }
    if (Environment(L"ZEL_MAINT_FAULT") == entry) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    return 1;
}

}  // namespace

#define ZEL_MAINT_ENTRY(name)                                                                    \
    extern "C" __declspec(dllexport) int WINAPI name(const wchar_t* printer, wchar_t*, wchar_t*, \
                                                     wchar_t*) {                                 \
        return Call(L## #name, printer);                                                         \
    }

ZEL_MAINT_ENTRY(UtPrintNozzleTestPatternW)
#ifndef ZJMAINT_NO_CLEAN_HEAD
ZEL_MAINT_ENTRY(UtCleanHeadW)
#endif
ZEL_MAINT_ENTRY(UtAlignGapW)
ZEL_MAINT_ENTRY(WndInkReplacementW)
ZEL_MAINT_ENTRY(UtInkReplacementW)
ZEL_MAINT_ENTRY(UtSetupW)
ZEL_MAINT_ENTRY(UtAbsInkRepW)
ZEL_MAINT_ENTRY(UtSetupfromZelW)
ZEL_MAINT_ENTRY(UtAlignCutterW)
ZEL_MAINT_ENTRY(UtCleanCutterW)
ZEL_MAINT_ENTRY(UtAutoCleanHeadW)
ZEL_MAINT_ENTRY(UtSetupAutoCleanHeadW)
ZEL_MAINT_ENTRY(WndMaintenanceTankReplacementW)

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) AppendLine(L"load", nullptr);
    if (reason == DLL_PROCESS_DETACH) AppendLine(L"free", nullptr);
    return TRUE;
}
