/*
 * Wraps one registry key handle whose lifetime ends with the object. Create and Open each call
 * Close first, so reusing an object releases its earlier key. m_handle is kept null whenever
 * m_opened is false, and every reader returns its default when the key is not open.
 * QueryRegistryString and TextWithinBytes are free functions so that readers holding only a raw
 * HKEY can share the same length checks. The binary "Status" value is read in two steps: first its
 * size, then its bytes.
 */
#include "foundation/registry_key.h"

#include <vector>

namespace zel {

RegistryKey::RegistryKey(HKEY root, const std::wstring& subKey, bool create, REGSAM access) {
    if (create) {
        Create(root, subKey, access);
    } else {
        Open(root, subKey, access);
    }
}

RegistryKey::~RegistryKey() { Close(); }

bool RegistryKey::Create(HKEY root, const std::wstring& subKey, REGSAM access) {
    Close();
    // The chosen access is kept so that DeleteKeyTree opens children with the same rights.
    m_access = access != 0 ? access : KEY_ALL_ACCESS;
    DWORD disposition = 0;
    m_opened = RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, m_access,
                               nullptr, &m_handle, &disposition) == ERROR_SUCCESS;
    // A failed call leaves the handle unspecified; clearing it keeps Close from closing a stray
    // value.
    if (!m_opened) m_handle = nullptr;
    return m_opened && disposition == REG_CREATED_NEW_KEY;
}

bool RegistryKey::Open(HKEY root, const std::wstring& subKey, REGSAM access) {
    Close();
    m_access = access != 0 ? access : KEY_READ;
    m_opened = RegOpenKeyExW(root, subKey.c_str(), 0, m_access, &m_handle) == ERROR_SUCCESS;
    if (!m_opened) m_handle = nullptr;
    return m_opened;
}

void RegistryKey::Close() {
    if (m_handle != nullptr) RegCloseKey(m_handle);
    m_handle = nullptr;
    m_opened = false;
}

std::wstring RegistryKey::EnumKey(DWORD index) const {
    if (!m_opened) return std::wstring();
    wchar_t name[256] = {};
    // In and out: on success, length becomes the name's length without its zero. Key names are
    // limited to 255 characters, so 256 units fit.
    DWORD length = 256;
    if (RegEnumKeyExW(m_handle, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
        return std::wstring();
    }
    return std::wstring(name, length);
}

std::wstring RegistryKey::EnumValue(DWORD index) const {
    if (!m_opened) return std::wstring();
    wchar_t name[256] = {};
    DWORD length = 256;
    if (RegEnumValueW(m_handle, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
        return std::wstring();
    }
    return std::wstring(name, length);
}

bool RegistryKey::DeleteKeyTree(const std::wstring& subKey) const {
    if (!m_opened || subKey.empty()) return false;
    {
        // The child lives in its own block so that its handle is closed before RegDeleteKeyW
        // removes the key.
        RegistryKey child(m_handle, subKey, false, m_access);
        if (!child.IsOpen()) return false;
        for (;;) {
            // Index 0 every time, because each deletion shifts the remaining sub-keys down; a
            // failure stops the loop, and sub-keys already deleted stay deleted.
            const std::wstring first = child.EnumKey(0);
            if (first.empty()) break;
            if (!child.DeleteKeyTree(first)) return false;
        }
    }
    // RegDeleteKeyW fails on a key that still has sub-keys, which is why they go first; the key's
    // values go with it.
    return RegDeleteKeyW(m_handle, subKey.c_str()) == ERROR_SUCCESS;
}

std::wstring RegistryKey::QueryString(const std::wstring& valueName,
                                      const std::wstring& defaultText, DWORD sizeInBytes) const {
    if (!m_opened) return defaultText;
    return QueryRegistryString(m_handle, valueName, defaultText, sizeInBytes);
}

std::wstring TextWithinBytes(const wchar_t* units, DWORD filledBytes) {
    // An odd byte count drops the half character: 7 bytes give 3 whole units.
    const size_t whole = filledBytes / sizeof(wchar_t);
    size_t length = 0;
    while (length < whole && units[length] != L'\0') ++length;
    return std::wstring(units, length);
}

std::wstring QueryRegistryString(HKEY key, const std::wstring& valueName,
                                 const std::wstring& defaultText, DWORD sizeInBytes) {
    DWORD stored = 0;
    DWORD type = 0;
    // The first call passes no buffer, so only the type and stored size come back; a non-string
    // type returns the default.
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &stored) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return defaultText;
    }
    // Odd sizes round up and one zero unit is added: 7 stored bytes give (7+1)/2+1 = 5 units, so
    // the text always ends in a zero.
    std::vector<wchar_t> buffer((static_cast<size_t>(stored) + 1) / sizeof(wchar_t) + 1, L'\0');
    // Only the stored size is offered; a value that grew since the first call makes this query
    // fail, and the default is returned.
    DWORD filled = stored;
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(buffer.data()), &filled) != ERROR_SUCCESS) {
        return defaultText;
    }
    std::wstring text = TextWithinBytes(buffer.data(), filled);
    // A text read into a buffer of a given size is cut to it.
    const size_t fits = sizeInBytes / sizeof(wchar_t);
    // Example: sizeInBytes 10 allows 5 units, so an 8-character text keeps its first 5.
    if (sizeInBytes != 0 && text.size() > fits) text.resize(fits);
    return text;
}

DWORD RegistryKey::QueryDword(const std::wstring& valueName, DWORD defaultValue) const {
    if (!m_opened) return defaultValue;
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = 0;
    if (RegQueryValueExW(m_handle, valueName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value)) {
        return defaultValue;
    }
    return value;
}

bool RegistryKey::SetString(const std::wstring& valueName, const std::wstring& text) const {
    if (!m_opened) return false;
    // The size counts the terminating zero: "ab" is stored as 6 bytes.
    return RegSetValueExW(m_handle, valueName.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RegistryKey::SetDword(const std::wstring& valueName, DWORD value) const {
    if (!m_opened) return false;
    return RegSetValueExW(m_handle, valueName.c_str(), 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&value), sizeof(value)) == ERROR_SUCCESS;
}

DWORD RegistryKey::QueryStatusSize() const {
    if (!m_opened) return 0;
    DWORD size = 0;
    // With no data buffer, only the size is asked for; a missing value and an empty one both give
    // 0.
    if (RegQueryValueExW(m_handle, L"Status", nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        return 0;
    }
    return size;
}

std::unique_ptr<BYTE[]> RegistryKey::QueryStatus(DWORD* size) const {
    const DWORD stored = QueryStatusSize();
    if (stored == 0) return nullptr;
    std::unique_ptr<BYTE[]> buffer(new BYTE[stored]);
    // The filled count can be smaller than the first size if the value changed in between, so that
    // count is what reaches the caller.
    DWORD filled = stored;
    if (RegQueryValueExW(m_handle, L"Status", nullptr, nullptr, buffer.get(), &filled) !=
        ERROR_SUCCESS) {
        return nullptr;
    }
    if (size != nullptr) *size = filled;
    return buffer;
}

}  // namespace zel
