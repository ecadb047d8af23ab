// Where a model's libraries are: the resource library (through the language-module wrapper, or
// the language section's "ResDll"), the bitmap library and the printer library.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

// The language-module wrapper named by the driver's data file ("LMWModuleI"), for one lookup.
class LmwModule {
  public:
    LmwModule(const std::wstring& printerName, const std::wstring& driverName,
              const std::wstring& modelId);
    ~LmwModule();
    LmwModule(const LmwModule&) = delete;
    LmwModule& operator=(const LmwModule&) = delete;

    bool IsInitialized() const { return m_initialized; }
    // The path the wrapper gives for a key of a section; empty when it gives none.
    std::wstring GetLibraryPath(const wchar_t* section, const wchar_t* key) const;

  private:
    using InitializeFn = int(WINAPI*)(DWORD version, void* record, HANDLE* wrapper);
    using UnInitializeFn = int(WINAPI*)(HANDLE wrapper);
    using GetLibraryPathFn = int(WINAPI*)(HANDLE wrapper, const wchar_t* section,
                                          const wchar_t* key, wchar_t* path, DWORD* size);
    using GetInformationFn = int(WINAPI*)(HANDLE wrapper, void* information);

    std::wstring m_driverDataFile;
    HMODULE m_library = nullptr;
    InitializeFn m_initialize = nullptr;
    UnInitializeFn m_unInitialize = nullptr;
    GetLibraryPathFn m_getLibraryPath = nullptr;
    GetInformationFn m_getInformation = nullptr;
    HANDLE m_wrapper = nullptr;
    bool m_initialized = false;
};

// The resource library: the wrapper's UI resource library when it exists, else the install
// folder followed by the language section's "ResDll". False when neither is known.
bool GetResPath(const std::wstring& driverName, const std::wstring& modelId,
                const std::wstring& printerName, std::wstring* path);
// The same without the wrapper, as the tray program looks it up.
bool GetResPathFromDataFile(const std::wstring& driverName, const std::wstring& modelId,
                            const std::wstring& printerName, std::wstring* path);

// "BmpDll" or "PrnDll" of the model's section after the install folder; empty on failure.
std::wstring GetBmpDllPath(const std::wstring& driverName, const std::wstring& modelId,
                           const std::wstring& printerName);
std::wstring GetPrnDllPath(const std::wstring& driverName, const std::wstring& modelId,
                           const std::wstring& printerName);

}  // namespace zel
