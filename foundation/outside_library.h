// Loading the driver's libraries. A library is never looked for in the caller's current folder:
// a program started in a folder that holds a file of the same name would otherwise run it.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

// A bare name is looked for in the program's folder, the system folder and the folders the
// program added; a full path is loaded from there, its own dependencies from beside it.
// Null when the library cannot be loaded.
HMODULE LoadOutsideLibrary(const std::wstring& nameOrPath);

// An outside library loaded for as long as the object lives.
class OutsideLibrary {
  public:
    OutsideLibrary() = default;
    explicit OutsideLibrary(const std::wstring& nameOrPath)
        : m_module(nameOrPath.empty() ? nullptr : LoadOutsideLibrary(nameOrPath)) {}
    ~OutsideLibrary() {
        if (m_module != nullptr) FreeLibrary(m_module);
    }
    OutsideLibrary(const OutsideLibrary&) = delete;
    OutsideLibrary& operator=(const OutsideLibrary&) = delete;

    HMODULE Get() const { return m_module; }
    bool IsLoaded() const { return m_module != nullptr; }

  private:
    HMODULE m_module = nullptr;
};

}  // namespace zel
