// The model's driver data file (an INI file named by the driver's "Profile"): where it is, which
// language section serves the user, the user's country, the notification list; and the loading
// of texts from resource libraries.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/language_choice.h"

namespace zel {

// Error codes of the language choice.
constexpr int kLanguageNotFound = -1;
constexpr int kLanguageOutOfMemory = -3;
constexpr int kLanguageNameTooLong = -4;

// The driver data file of a driver and model: the driver's "Profile" when it names an existing
// file, else the install-data value named by the model under "Software\KAVRO\ZEL3\Profile".
std::optional<std::wstring> GetProfilePath(const std::wstring& driverName,
                                           const std::wstring& modelId,
                                           const std::wstring& printerName);

// The language section for the user: 0 and the name in buffer (size in characters, set to the
// needed size on -4), or an error code above.
int SelectLanguageSection(const wchar_t* dataFile, wchar_t* buffer, DWORD* size);

// A key of the language section: 0 with the text, -2 for an empty key, -1 on failure.
int ReadLanguageValue(const wchar_t* key, const wchar_t* dataFile, wchar_t* buffer,
                      DWORD sizeInBytes);

// The user's country: "Debug_Nation" when set, else the system's location; -1 when neither.
int GetNation();

// The notification list of a model section: "ITEMNUM" items of the "ITEM" + three digits lines.
// False when "ITEMNUM" is absent or 0, or the section cannot be read whole.
bool ReadNotifyItems(const std::wstring& dataFile, const std::wstring& model,
                     std::vector<NotifyItem>* items);
// The same, empty on failure.
std::vector<NotifyItem> ReadNotifyItems(const std::wstring& dataFile, const std::wstring& model);

// A string resource of a module; empty (and a debugger warning) when it is missing.
std::wstring LoadResourceString(HINSTANCE module, UINT id);

}  // namespace zel
