// The driver settings library of the driver's install folder, bound for the status window and
// the preferences, and the help file lookup that goes with it.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

class CDriverSettingsLibrary {
  public:
    CDriverSettingsLibrary(const std::wstring& driverName, const std::wstring& modelId,
                           const std::wstring& printerName, const std::wstring& portName);
    ~CDriverSettingsLibrary();
    CDriverSettingsLibrary(const CDriverSettingsLibrary&) = delete;
    CDriverSettingsLibrary& operator=(const CDriverSettingsLibrary&) = delete;

    // True when all twelve operations were found.
    bool IsUsable() const { return m_bUsable; }
    const std::wstring& LibraryPath() const { return m_libraryPath; }

    // The help file: by the data file's "VifHelpFile" when a data file is given, else the
    // driver's own; empty when none.
    std::wstring HelpFile(const std::wstring& dataFile) const;

  private:
    using OpenFn = HANDLE(WINAPI*)(const wchar_t*, const wchar_t*);
    using CloseFn = int(WINAPI*)(HANDLE);
    using AnyFn = FARPROC;

    std::wstring m_driverName;
    std::wstring m_modelId;
    std::wstring m_printerName;
    std::wstring m_portName;
    std::wstring m_libraryPath;
    HMODULE m_module = nullptr;
    OpenFn m_open = nullptr;
    CloseFn m_close = nullptr;
    AnyFn m_operations[10] = {};
    HANDLE m_opened = nullptr;  // anything opened through the library, closed on destruction
    bool m_bUsable = false;
};

}  // namespace zel
