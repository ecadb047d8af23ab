// Stand-in for the driver's URL library (ZLURL.DLL): GE_GetURLW answers
// "https://links.example.invalid/<category>/<model name>", followed by "?" and the additional
// text when one is given, in a text it allocates with GlobalAlloc; GE_freeW gives it back. Built
// four times: the good library, one lacking GE_GetURLW (ZLURLNOENTRY.DLL), one answering a
// failure (ZLURLFAIL.DLL: -1 and no text) and one claiming a length far beyond the text it
// wrote (ZLURLLIE.DLL).
#include <windows.h>

#include <string>

#define ZEL_URL_GOOD 0
#define ZEL_URL_NO_ENTRY 1
#define ZEL_URL_FAILS 2
#define ZEL_URL_LIES 3

namespace {

// How far the lying variant overstates its text.
constexpr int kLieBeyond = 4096;

}  // namespace

extern "C" {

#if ZEL_URL_VARIANT != ZEL_URL_NO_ENTRY
__declspec(dllexport) int WINAPI GE_GetURLW(int category, const wchar_t* modelName,
                                            const wchar_t* additional, wchar_t** text) {
    if (text == nullptr) return -1;
#if ZEL_URL_VARIANT == ZEL_URL_FAILS
    (void)category;
    (void)modelName;
    (void)additional;
    return -1;
#else
    std::wstring url = L"https://links.example.invalid/" + std::to_wstring(category) + L"/" +
                       (modelName != nullptr ? modelName : L"");
    if (additional != nullptr) url += L"?" + std::wstring(additional);
    auto* copy = static_cast<wchar_t*>(GlobalAlloc(GMEM_FIXED, (url.size() + 1) * sizeof(wchar_t)));
    if (copy == nullptr) return -1;
    url.copy(copy, url.size());
    copy[url.size()] = L'\0';
    *text = copy;
    const int length = static_cast<int>(url.size());
#if ZEL_URL_VARIANT == ZEL_URL_LIES
    return length + kLieBeyond;
#else
    return length;
#endif
#endif
}
#endif

__declspec(dllexport) void WINAPI GE_freeW(wchar_t* text) {
    if (text != nullptr) GlobalFree(text);
}

}  // extern "C"
