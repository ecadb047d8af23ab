// Stand-in for the driver's utility library. The monitor only asks which entries exist and what
// UtIsSupportTypeW answers, so each variant of this library is built with a chosen set of
// entries (ZJUT_* definitions). UtIsSupportTypeW supports the types listed in the environment
// variable ZEL_UT_SUPPORT (decimal numbers separated by commas; "0,4" when it is not set).
#include <windows.h>

#include <cwchar>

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

}  // namespace

extern "C" {

#ifdef ZJUT_SUPPORT_TYPE
__declspec(dllexport) int WINAPI UtIsSupportTypeW(const wchar_t*, const wchar_t*, int type) {
    return TypeSupported(type) ? 1 : 0;
}
#endif
#ifdef ZJUT_INK_UTILITY
__declspec(dllexport) int WINAPI UtInkReplacementW(HWND, const wchar_t*, const wchar_t*) {
    return 0;
}
#endif
#ifdef ZJUT_INK_WINDOW
__declspec(dllexport) int WINAPI WndInkReplacementW(HWND, const wchar_t*, const wchar_t*, int) {
    return 0;
}
#endif
#ifdef ZJUT_SETUP
__declspec(dllexport) int WINAPI UtSetupfromZelW(HWND, const wchar_t*, const wchar_t*) { return 0; }
#endif
#ifdef ZJUT_PAPER_JAM
__declspec(dllexport) int WINAPI WndMethodPaperJamW(HWND, const wchar_t*, const wchar_t*) {
    return 0;
}
#endif

}  // extern "C"

// Keeps TypeSupported used in the variants without UtIsSupportTypeW.
int ZelUtilityLibraryProbe() { return TypeSupported(-1) ? 1 : 0; }
