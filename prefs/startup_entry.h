// The user's Run-key entry that starts a printer's tray program at every logon, with the
// parameter file it names, kept in the temporary folder while the entry exists.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

// Longest Run-key data read back, in bytes: a quoted program path and a quoted file path.
constexpr DWORD kRunEntryBytes = 1040;

// register = true writes the entry for the printer (named by the port when the printer name is
// empty): "ZL_ICON" (else ZLICON.EXE in the install folder) with an option file holding printer,
// port and model. The file the old entry named is deleted only once the new entry is stored; when
// no option file can be written or the entry cannot be stored, the old entry and its file stay.
// register = false deletes the entry and its file. True when done.
bool RegStartupEntry(bool registerEntry, const std::wstring& printerName,
                     const std::wstring& driverName, const std::wstring& portName,
                     const std::wstring& modelId);

// The same for an icon install: the raw "ZL_ICON" value and a parameter text with lengths; under
// 32-bit emulation the 64-bit view of the Run key is used.
bool RegStartupEntryForIconInstall(bool registerEntry, const std::wstring& printerName,
                                   const std::wstring& driverName, const std::wstring& portName,
                                   const std::wstring& modelId);

// The tray program's clean-up when its icon must not exist: the printer's entry, or without a
// printer name the first entry whose data names the parameter file.
void DeleteStartupReg(const std::wstring& printerName, const std::wstring& parameterFile);

// Deletes the parameter file that the entry of this name refers to; the entry stays.
void DelOldIconRegFile(const std::wstring& valueName);

}  // namespace zel
