// Machine-registry reads that can be redirected to the install-data helper library shipped with
// the printer driver (ZLAUD64.DLL; ZLAUD32.DLL in the i386 build). The redirection is one
// process-wide state, switched on and off by the exported function that is running.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

constexpr int kRedirectByPrinter = 1;
constexpr int kRedirectByDriver = 2;

// 1: redirection is on (or already was); 0: not an NT 5+ system, reads go to the machine
// registry; -1: the helper could not be found, loaded or bound.
int BeginRegistryRedirect(int kind, const std::wstring& name);
void EndRegistryRedirect();
bool IsRegistryRedirected();

// The helper library of a printer's (kind 1) or driver's (kind 2) driver; empty when none exists.
std::wstring FindInstallHelper(int kind, const std::wstring& name);

// Read-only key of HKEY_LOCAL_MACHINE, through the helper while redirection is on.
class MachineKeyReader {
  public:
    explicit MachineKeyReader(const std::wstring& subKey, REGSAM access = 0);
    ~MachineKeyReader();
    MachineKeyReader(const MachineKeyReader&) = delete;
    MachineKeyReader& operator=(const MachineKeyReader&) = delete;

    bool IsOpen() const { return m_opened; }
    // sizeInBytes 0: the value's size is asked first.
    std::wstring QueryString(const std::wstring& valueName, const std::wstring& defaultText,
                             DWORD sizeInBytes = 0) const;
    // 0 when the key is not open or the value is absent.
    DWORD QueryDword(const std::wstring& valueName) const;
    void Close();

  private:
    LONG QueryValue(const std::wstring& valueName, BYTE* data, DWORD* size) const;

    HKEY m_handle = nullptr;
    bool m_opened = false;
    bool m_redirected = false;  // opened through the helper
    REGSAM m_access = 0;
};

}  // namespace zel
