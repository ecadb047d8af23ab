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

// "TrayIconEnable" of the printer's first entry that stores it (0xFFFFFFFF when an entry lacks
// it and none stores it); false when the local list does not open or no entry matches.
bool GetTrayIconInfo(const std::wstring& printerName, DWORD* value);

}  // namespace zel
