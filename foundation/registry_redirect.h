// Machine-registry reads that can be redirected to the install-data helper library shipped with
// the printer driver (ZLAUD64.DLL; ZLAUD32.DLL in the i386 build). The redirection is one
// process-wide state, switched on for one call of an export and off before it returns: each
// export that takes names opens a RegistryRedirectScope. Scopes nest: an inner scope for the
// same driver changes nothing, one for another driver switches to that driver's helper until it
// ends, and every end puts back what its beginning replaced.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace zel {

constexpr int kRedirectByPrinter = 1;
constexpr int kRedirectByDriver = 2;

// One driver's helper library, bound; unloaded when the last scope or reader using it ends.
struct InstallHelperBinding;

// What a beginning replaced, so that its end can put it back.
struct RedirectFrame {
    std::shared_ptr<const InstallHelperBinding> previous;
    bool switched = false;
};

// 1: reads go to the driver's helper (also when they already did); 0: not an NT 5+ system, reads
// go to the machine registry; -1: the helper could not be found, loaded or bound, and reads go
// to the machine registry until the frame ends. Each beginning is ended with its own frame,
// innermost first; RegistryRedirectScope pairs them.
int BeginRegistryRedirect(int kind, const std::wstring& name, RedirectFrame* frame);
void EndRegistryRedirect(RedirectFrame* frame);
bool IsRegistryRedirected();

// Machine reads redirected to the driver's (kind 2) or printer's (kind 1) helper for the life of
// the object.
class RegistryRedirectScope {
  public:
    RegistryRedirectScope(int kind, const std::wstring& name)
        : m_result(BeginRegistryRedirect(kind, name, &m_frame)) {}
    ~RegistryRedirectScope() { EndRegistryRedirect(&m_frame); }
    RegistryRedirectScope(const RegistryRedirectScope&) = delete;
    RegistryRedirectScope& operator=(const RegistryRedirectScope&) = delete;

    // What BeginRegistryRedirect answered: 1, 0 or -1.
    int Result() const { return m_result; }

  private:
    RedirectFrame m_frame;
    int m_result;
};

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
    // The helper it was opened through, kept loaded until the key is closed; null for a key of
    // the machine registry.
    std::shared_ptr<const InstallHelperBinding> m_helper;
    REGSAM m_access = 0;
};

}  // namespace zel
