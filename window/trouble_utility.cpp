/*
 * Loads a troubleshooting library for one call, looks up the entry that the trouble type selects,
 * and calls it with the printer, driver, port and model names. The library lives only inside
 * RunTroubleUtility, held by an OutsideLibrary object, so the entry pointer is not used after the
 * call returns. The ink replacement window's entry takes a fifth short argument and is bound
 * through its own pointer type; the other three entries share the four-name signature.
 */
#include "window/trouble_utility.h"

#include "foundation/guarded_call.h"
#include "foundation/outside_library.h"
#include "foundation/proc_binding.h"
#include "foundation/trace.h"
#include "status/printer_status.h"

namespace zel {
namespace {

using NamesEntry = int(WINAPI*)(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*);
using WindowEntry = int(WINAPI*)(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                                 short);

// Maps a trouble type to its exported name; any other type yields nullptr, which makes
// RunTroubleUtility return false before anything is loaded.
const char* EntryName(DWORD type) {
    switch (type) {
        case kTroubleInkUtility: return "UtInkReplacementW";
        case kTroubleInkWindow: return "WndInkReplacementW";
        case kTroubleSetupUtility: return "UtSetupfromZelW";
        case kTroublePaperJamWindow: return "WndMethodPaperJamW";
        default: return nullptr;
    }
}

}  // namespace

bool RunTroubleUtility(const std::wstring& utilityLibrary, DWORD type,
                       const TroubleUtilityNames& names, int16_t parameter) {
    TraceScope scope(L"CDetail::RunTroubleUtility");
    const char* entryName = EntryName(type);
    if (entryName == nullptr || utilityLibrary.empty()) return false;
    OutsideLibrary library(utilityLibrary);
    if (!library.IsLoaded()) {
        TraceWrite(scope, L"LoadLibrary error : %ls\n", utilityLibrary.c_str());
        return false;
    }
    NamesEntry namesEntry = nullptr;
    WindowEntry windowEntry = nullptr;
    // Exactly one of the two pointers is bound, chosen by the same test as the call below, so the
    // pointer that is called is the one set here.
    const bool bound = type == kTroubleInkWindow ? BindProc(library.Get(), entryName, &windowEntry)
                                                 : BindProc(library.Get(), entryName, &namesEntry);
    if (!bound) {
        TraceWrite(scope, L"GetProcAddress error : %hs\n", entryName);
        return false;
    }
    // The pointers borrow from names, which outlives the call; an empty string passes as an empty
    // text rather than null.
    const wchar_t* printer = names.printerName.c_str();
    const wchar_t* driver = names.driverName.c_str();
    const wchar_t* port = names.portName.c_str();
    const wchar_t* model = names.modelId.c_str();
    bool returned = false;
    if (type == kTroubleInkWindow) {
        // The entry's own return value is discarded; only whether the guarded call came back
        // without a fault decides the result.
        returned = GuardedVoidCall(scope, L"WndInkReplacementW",
                                   [&] { windowEntry(printer, driver, port, model, parameter); });
    } else {
        returned = GuardedVoidCall(scope, L"TroubleUtility",
                                   [&] { namesEntry(printer, driver, port, model); });
    }
    TraceWrite(scope, L"%hs : %ls\n", entryName, returned ? L"returned" : L"faulted");
    return returned;
}

}  // namespace zel
