// One tray-icon entry dialog per printer: a named mutex built from the printer name marks the
// dialog that is open, and its existence alone is the test.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

// "ENTRY_ICON_DLG_MUOBJNAME_" followed by the printer name, its backslashes turned into slashes.
std::wstring EntryIconDlgMutexName(const std::wstring& printerName);

// True while an entry dialog for the printer is open (its mutex can be opened); false otherwise
// and for an empty name.
bool MultiEntryIconDlgCheck(const std::wstring& printerName);

// Creates the printer's entry-dialog mutex, not owned, only when no entry dialog is open and the
// creation does not find one made meanwhile. The handle, which the dialog closes when it ends;
// null otherwise.
HANDLE CreateEntryIconDlgMutex(const std::wstring& printerName);

}  // namespace zel
