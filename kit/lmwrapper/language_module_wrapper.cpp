// Stand-in for the language-module wrapper library of the printer driver. It answers a key of a
// section of the printer driver's data file as a library path beside itself. The environment
// variable ZEL_LMW_FAULT names an entry point ("LMWInitialize", "LMWGetLibraryPath" or
// "LMWUnInitialize") that faults with an access violation, as a broken wrapper would.
#include <windows.h>

#include <new>
#include <string>

#include "kit/common/kit_module.h"

namespace {

struct InitRecord {
    const wchar_t* driverName;
    const wchar_t* driverDataFile;
    WORD marker;
};

struct Wrapper {
    std::wstring dataFile;
    std::wstring folder;
};

void FaultIfAsked(const wchar_t* entryPoint) { zelkit::FaultIfAsked(L"ZEL_LMW_FAULT", entryPoint); }

}  // namespace

extern "C" {

int WINAPI LMWInitialize(DWORD version, void* record, HANDLE* wrapper) {
    FaultIfAsked(L"LMWInitialize");
    const auto* init = static_cast<const InitRecord*>(record);
    if (version != 1 || init == nullptr || wrapper == nullptr || init->driverDataFile == nullptr) {
        return 0;
    }
    auto* state = new (std::nothrow) Wrapper{init->driverDataFile, zelkit::ThisModuleFolder()};
    if (state == nullptr) return 0;
    *wrapper = state;
    return 1;
}

int WINAPI LMWGetLibraryPath(HANDLE wrapper, const wchar_t* section, const wchar_t* key,
                             wchar_t* path, DWORD* size) {
    FaultIfAsked(L"LMWGetLibraryPath");
    const auto* state = static_cast<const Wrapper*>(wrapper);
    if (state == nullptr || section == nullptr || key == nullptr || path == nullptr ||
        size == nullptr) {
        return 0;
    }
    wchar_t name[MAX_PATH] = {};
    GetPrivateProfileStringW(section, key, L"", name, MAX_PATH, state->dataFile.c_str());
    if (name[0] == L'\0') return 0;
    const std::wstring full = state->folder + L"\\" + name;
    if (full.size() + 1 > *size) {
        *size = static_cast<DWORD>(full.size() + 1);
        return 0;
    }
    lstrcpynW(path, full.c_str(), static_cast<int>(*size));
    return 1;
}

int WINAPI LMWUnInitialize(HANDLE wrapper) {
    FaultIfAsked(L"LMWUnInitialize");
    delete static_cast<Wrapper*>(wrapper);
    return 1;
}

int WINAPI LMWGetInformation(HANDLE, void*) { return 0; }

}  // extern "C"
