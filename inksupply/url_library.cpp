/*
 * Finds the driver's URL library through the printer driver's data file and asks it for one
 * address. FindUrlLibrary reads the library and model names from the data file's profile sections
 * and builds the library's path. AskUrlLibrary takes that place, loads the library for a single
 * call, binds its two entries, copies the answer and hands the text back before the library is let
 * go. The place from FindUrlLibrary is the only input AskUrlLibrary needs besides the category.
 */
#include "inksupply/url_library.h"

#include <windows.h>

#include "foundation/guarded_call.h"
#include "foundation/outside_library.h"
#include "foundation/spooler_info.h"
#include "foundation/trace.h"
#include "inksupply/online_link_rules.h"

namespace zel {
namespace {

using GeGetUrlWFn = int(WINAPI*)(int category, const wchar_t* modelName, const wchar_t* additional,
                                 wchar_t** text);
using GeFreeWFn = void(WINAPI*)(wchar_t* text);

constexpr wchar_t kDriverSection[] = L"User Mode Printer Driver Information";
// Every profile value read here is bounded by this count, and GetPrivateProfileStringW cuts longer
// values to fit with their terminator.
constexpr DWORD kProfileChars = 260;

// The empty default makes a missing file, section or key come back as an empty text.
std::wstring ProfileText(const std::wstring& file, const std::wstring& section,
                         const wchar_t* key) {
    wchar_t buffer[kProfileChars] = {};
    GetPrivateProfileStringW(section.c_str(), key, L"", buffer, kProfileChars, file.c_str());
    return buffer;
}

// Casting through void* gives GetProcAddress's result the wanted function type; an entry the
// library lacks comes back as nullptr.
template <class Fn>
Fn Bind(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::optional<UrlLibraryPlace> FindUrlLibrary(const std::wstring& printerName,
                                              const std::wstring& driverName) {
    TraceScope scope(L"CGoKavroUrl::GetModuleName");
    if (printerName.empty()) return std::nullopt;
    const std::optional<PrinterDriverInfo> driver = ReadPrinterDriverInfo(printerName);
    if (!driver || driver->dataFile.empty()) return std::nullopt;
    const std::wstring& dataFile = driver->dataFile;
    std::wstring name = ProfileText(dataFile, kDriverSection, L"GoKavroModuleI32");
    // The plain key is read only when the I32 key is empty.
    if (name.empty()) name = ProfileText(dataFile, kDriverSection, L"GoKavroModuleI");
    // The name must pass IsPlainLibraryFileName before it is joined to the data file's folder
    // below.
    if (!IsPlainLibraryFileName(name)) {
        TraceWrite(scope, L"Error : no URL library\n");
        return std::nullopt;
    }
    UrlLibraryPlace place;
    place.modelName = ProfileText(dataFile, kDriverSection, L"ModelNameI");
    // An explicit driver name picks the section that holds DeviceName; without one, the spooler's
    // driver name is used.
    const std::wstring section = driverName.empty() ? driver->name : driverName;
    if (place.modelName.empty() && !section.empty()) {
        place.modelName = ProfileText(dataFile, section, L"DeviceName");
    }
    if (place.modelName.empty()) {
        TraceWrite(scope, L"Error : no model name\n");
        return std::nullopt;
    }
    // Keeps the folder with its trailing separator: C:\drv\X.DAT and U.DLL give C:\drv\U.DLL; with
    // no separator, npos + 1 wraps to 0 and the bare name remains.
    place.library = dataFile.substr(0, dataFile.find_last_of(L"\\/") + 1) + name;
    return place;
}

std::optional<std::wstring> AskUrlLibrary(const UrlLibraryPlace& place, int category,
                                          const std::wstring* additional) {
    TraceScope scope(L"CGoKavroUrl::GetGoKavroUrl");
    // The library stays loaded while this object lives, so the text below is freed before it goes
    // at the end of the function.
    OutsideLibrary library(place.library);
    if (!library.IsLoaded()) {
        TraceWrite(scope, L"Error : LoadLibrary %ls\n", place.library.c_str());
        return std::nullopt;
    }
    const auto getUrl = Bind<GeGetUrlWFn>(library.Get(), "GE_GetURLW");
    if (getUrl == nullptr) {
        TraceWrite(scope, L"Error : no GE_GetURLW\n");
        return std::nullopt;
    }
    // A missing GE_freeW is no error: GlobalFree takes its place below.
    const auto freeText = Bind<GeFreeWFn>(library.Get(), "GE_freeW");
    wchar_t* text = nullptr;
    // A fault inside the library ends in the -1 given here, so claimed stays at or below 0 and no
    // answer comes back.
    const int claimed = GuardedCall(scope, L"GE_GetURLW", -1, [&] {
        return getUrl(category, place.modelName.c_str(),
                      additional != nullptr ? additional->c_str() : nullptr, &text);
    });
    std::wstring answer;
    if (claimed > 0 && text != nullptr) {
        // The library's text is read only up to its terminator, within the length it claims.
        GuardedVoidCall(scope, L"GE_GetURLW text", [&] {
            answer.assign(text, BelievedAnswerLength(text, claimed, kMostLinkChars));
        });
    }
    // The text is given back whenever the library set it, even when its claimed length was
    // refused.
    if (text != nullptr) {
        if (freeText != nullptr) {
            GuardedVoidCall(scope, L"GE_freeW", [&] { freeText(text); });
        } else {
            GuardedVoidCall(scope, L"GlobalFree", [&] { GlobalFree(text); });
        }
    }
    // An empty copy counts as a failure even when the library claimed a positive length.
    if (claimed <= 0 || answer.empty()) {
        TraceWrite(scope, L"Error : GE_GetURLW answered %d\n", claimed);
        return std::nullopt;
    }
    return answer;
}

}  // namespace zel
