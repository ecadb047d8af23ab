// The user's printer lists: one key per watched printer (its CurrentUserKey) under the local
// list (by printer name) or the network list (by port name).
#pragma once

#include <windows.h>

#include <string>

namespace zel {

// Results of FindPrinterKey.
constexpr int kKeyFound = 0;
constexpr int kKeyNotFound = 1;
constexpr int kListNotOpen = 4;

// Results of CreatePrinterKey.
constexpr int kKeyCreated = 0;
constexpr int kNameNotWritten = 2;
constexpr int kEntryNotCreated = 3;
constexpr int kListNotCreated = 4;
constexpr int kPathTooLong = 5;
constexpr int kEntryNameNotFormatted = 6;

// The list key, and an entry's name "P" + 16 zero-padded digits.
const wchar_t* PrinterListKey(bool network);
std::wstring PrinterEntryName(unsigned number);

// The key of the entry whose "Name" equals the name (without regard to case).
int FindPrinterKey(const std::wstring& name, bool network, std::wstring* keyPath);

// A new entry at the first free number, with "Name", "Setting" 0 and "Timer" 10.
int CreatePrinterKey(const std::wstring& name, bool network, std::wstring* keyPath);

// The model's first values into a printer's key: the three switches and the notification list.
// 0, 1 when the key does not open, 4 when the notification list could not be filled.
int SetRegDefaultValue(const std::wstring& dataFile, const std::wstring& modelId,
                       const std::wstring& keyPath);

// Removes entries of printers that are gone (local list) and entries without a name (both).
void CleanPrinterLists();

// Results of GetCurrentUserKey besides the printer library's own.
constexpr int kNoKey = 1;
constexpr int kPrinterLibraryNotLoaded = 4;
constexpr int kPrinterLibraryWithoutDefaults = 5;

// The printer's key (by printer name, or by port name when there is none). A new key is made
// after a clean-up and filled by the model's printer library ("PrnDll", its export
// PrSetRegDefaultValue); *created tells whether that happened and succeeded.
int GetCurrentUserKey(const std::wstring& printerName, const std::wstring& portName,
                      const std::wstring& modelId, bool* network, std::wstring* keyPath,
                      bool* created);

// The printer's entry in the local list: its existing entry, or a new one at the first free
// number; "Name", "Setting" 0 and "Timer" 10 are (re)written. Empty on failure.
std::wstring CreateMonitoringReg(const std::wstring& printerName);

// "TrayIconEnable" of the printer's first entry that stores it (0xFFFFFFFF when an entry lacks
// it and none stores it); false when the local list does not open or no entry matches.
bool GetTrayIconInfo(const std::wstring& printerName, DWORD* value);

}  // namespace zel
