// Stand-in for the driver's utility library. The monitor asks which entries exist and what
// UtIsSupportTypeW answers, so each variant of this library is built with a chosen set of
// entries (ZJUT_* definitions). UtIsSupportTypeW supports the types listed in the environment
// variable ZEL_UT_SUPPORT (decimal numbers separated by commas; "0,4" when it is not set).
//
// The four action entries take the argument lists the status window calls them with and do
// nothing but record the call: when ZEL_UT_CALLS names a file, each appends one UTF-8 line to
// it, the entry's name and its arguments separated by tabs ("(null)" for a missing text, the
// 16-bit parameter in decimal).
//
// The full library also carries the maintenance entries the tray menu calls (ZJUT_MAINTENANCE):
// they take the printer name and three empty text buffers and record their name and the printer
// the same way (the other fields "(null)"), after a short pause that stands for the printer's work.
#include <windows.h>

#include <cwchar>
#include <string>

#include "kit/common/log_append.h"

namespace {

bool TypeSupported(int type) {
    wchar_t list[128] = {};
    const DWORD length = GetEnvironmentVariableW(L"ZEL_UT_SUPPORT", list, 128);
    if (length == 0 || length >= 128) wcscpy(list, L"0,4");
    for (wchar_t* cursor = list; *cursor != L'\0';) {
        wchar_t* end = nullptr;
        const long value = std::wcstol(cursor, &end, 10);
        if (end == cursor) break;
        if (value == type) return true;
        cursor = *end == L',' ? end + 1 : end;
    }
    return false;
}

std::wstring Argument(const wchar_t* text) { return text != nullptr ? text : L"(null)"; }

// Appends "ENTRY\tPRINTER\tDRIVER\tPORT\tMODEL[\tEXTRA]" to the ZEL_UT_CALLS file.
void RecordCall(const wchar_t* entry, const wchar_t* printer, const wchar_t* driver,
                const wchar_t* port, const wchar_t* model, const std::wstring& extra) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"ZEL_UT_CALLS", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    std::wstring line = std::wstring(entry) + L"\t" + Argument(printer) + L"\t" + Argument(driver) +
                        L"\t" + Argument(port) + L"\t" + Argument(model);
    if (!extra.empty()) line += L"\t" + extra;
    zelkit::AppendUtf8(path, line + L"\n");
}

}  // namespace

extern "C" {

#ifdef ZJUT_SUPPORT_TYPE
__declspec(dllexport) int WINAPI UtIsSupportTypeW(const wchar_t*, const wchar_t*, int type) {
    return TypeSupported(type) ? 1 : 0;
}
#endif
#ifdef ZJUT_INK_UTILITY
__declspec(dllexport) int WINAPI UtInkReplacementW(const wchar_t* printer, const wchar_t* driver,
                                                   const wchar_t* port, const wchar_t* model) {
    RecordCall(L"UtInkReplacementW", printer, driver, port, model, std::wstring());
    return 0;
}
#endif
#ifdef ZJUT_INK_WINDOW
__declspec(dllexport) int WINAPI
    WndInkReplacementW(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                       const wchar_t* model, short parameter) {
    RecordCall(L"WndInkReplacementW", printer, driver, port, model, std::to_wstring(parameter));
    return 0;
}
#endif
#ifdef ZJUT_SETUP
__declspec(dllexport) int WINAPI UtSetupfromZelW(const wchar_t* printer, const wchar_t* driver,
                                                 const wchar_t* port, const wchar_t* model) {
    RecordCall(L"UtSetupfromZelW", printer, driver, port, model, std::wstring());
    return 0;
}
#endif
#ifdef ZJUT_PAPER_JAM
__declspec(dllexport) int WINAPI WndMethodPaperJamW(const wchar_t* printer, const wchar_t* driver,
                                                    const wchar_t* port, const wchar_t* model) {
    RecordCall(L"WndMethodPaperJamW", printer, driver, port, model, std::wstring());
    return 0;
}
#endif

#ifdef ZJUT_MAINTENANCE
#define ZJUT_MAINTENANCE_ENTRY(name)                                                              \
    __declspec(dllexport) int WINAPI name(const wchar_t* printer, wchar_t*, wchar_t*, wchar_t*) { \
        Sleep(300);                                                                               \
        RecordCall(L## #name, printer, nullptr, nullptr, nullptr, std::wstring());                \
        return 0;                                                                                 \
    }
ZJUT_MAINTENANCE_ENTRY(UtPrintNozzleTestPatternW)
ZJUT_MAINTENANCE_ENTRY(UtCleanHeadW)
ZJUT_MAINTENANCE_ENTRY(UtAlignGapW)
ZJUT_MAINTENANCE_ENTRY(UtAutoCleanHeadW)
#endif

}  // extern "C"

// Keeps TypeSupported used in the variants without UtIsSupportTypeW.
int ZelUtilityLibraryProbe() { return TypeSupported(-1) ? 1 : 0; }
