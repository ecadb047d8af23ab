// One open registry key, closed by its destructor. Short-lived: opened, used and closed within
// one function.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace zel {

class RegistryKey {
  public:
    RegistryKey() = default;
    // create = true creates the key (or opens an existing one); false opens it. Access 0 takes
    // KEY_ALL_ACCESS for a create and KEY_READ for an open.
    RegistryKey(HKEY root, const std::wstring& subKey, bool create, REGSAM access = 0);
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // True only when the key was newly created; an existing key is opened all the same.
    bool Create(HKEY root, const std::wstring& subKey, REGSAM access = 0);
    bool Open(HKEY root, const std::wstring& subKey, REGSAM access = 0);
    void Close();
    bool IsOpen() const { return m_opened; }
    HKEY Handle() const { return m_handle; }

    // Names at an index; empty when the key is not open or the index is past the end.
    std::wstring EnumKey(DWORD index) const;
    std::wstring EnumValue(DWORD index) const;
    // Deletes a sub-key with everything below it.
    bool DeleteKeyTree(const std::wstring& subKey) const;

    // sizeInBytes 0: the whole text; otherwise the text is cut to that many bytes.
    std::wstring QueryString(const std::wstring& valueName, const std::wstring& defaultText,
                             DWORD sizeInBytes = 0) const;
    DWORD QueryDword(const std::wstring& valueName, DWORD defaultValue) const;
    bool SetString(const std::wstring& valueName, const std::wstring& text) const;
    bool SetDword(const std::wstring& valueName, DWORD value) const;

    // The cached status reply "Status".
    DWORD QueryStatusSize() const;
    std::unique_ptr<BYTE[]> QueryStatus(DWORD* size = nullptr) const;

  private:
    HKEY m_handle = nullptr;
    bool m_opened = false;
    REGSAM m_access = 0;
};

// The text held in the first filledBytes bytes: up to its first zero, never past those bytes. A
// stored text may lack its terminator or end in an odd byte, half a character, which is left out.
std::wstring TextWithinBytes(const wchar_t* units, DWORD filledBytes);

// A text value of an open key, as RegistryKey::QueryString reads it.
std::wstring QueryRegistryString(HKEY key, const std::wstring& valueName,
                                 const std::wstring& defaultText, DWORD sizeInBytes);

}  // namespace zel
