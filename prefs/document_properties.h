// The spooler's document-properties dialog of a printer, behind a seam: the real dialog is the
// driver's and waits for a person, so tests put a stand-in here that records the call and answers
// as it was told.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

class DocumentPropertiesCaller {
  public:
    virtual ~DocumentPropertiesCaller() = default;
    // DocumentPropertiesW: with mode 0 the size of the printer's device mode; with DM_IN_PROMPT
    // the dialog's answer (IDOK, IDCANCEL); else IDOK, or below 0 on failure.
    virtual LONG Call(HWND owner, HANDLE printer, const std::wstring& printerName, DEVMODEW* out,
                      DEVMODEW* in, DWORD mode) = 0;
};

// The spooler, or the stand-in a test installed.
DocumentPropertiesCaller& CurrentDocumentProperties();
// nullptr goes back to the spooler. The stand-in must outlive its use.
void SetDocumentPropertiesForTests(DocumentPropertiesCaller* standIn);

// "ZEL3 CallDocumentProperties /DP_" followed by the printer name, its backslashes turned into
// slashes: a name of the session's namespace must not hold one, so "\\server\printer" would
// make no mutex at all.
std::wstring DocumentPropertiesMutexName(const std::wstring& printerName);

// The printer's document properties dialog, its confirmed result stored as the printer's
// settings (with administer access) or as the user's device mode. True when the dialog was shown
// (confirmed or cancelled); false when the printer cannot be opened or read or the dialog did
// not come up.
bool ShowDocumentProperties(const std::wstring& printerName);

}  // namespace zel
