// Whether a printer still exists, as far as the spooler can tell. A spooler that is stopped, a
// print server that does not answer or an access that is refused says nothing about the printer,
// so only a printer the spooler positively does not know counts as gone. The spooler's two
// answers pass through a small interface that tests replace.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zel {

class PrinterDirectory {
  public:
    virtual ~PrinterDirectory() = default;
    // ERROR_SUCCESS when the printer opens for use, else the spooler's error.
    virtual DWORD OpenForUse(const std::wstring& printerName) = 0;
    // ERROR_SUCCESS with the names of the local printers and printer connections, else the
    // spooler's error.
    virtual DWORD ListPrinters(std::vector<std::wstring>* names) = 0;
};

// The spooler, or the stand-in a test installed.
PrinterDirectory& CurrentPrinterDirectory();
// nullptr goes back to the spooler. The stand-in must outlive its use.
void SetPrinterDirectoryForTests(PrinterDirectory* standIn);

enum class PrinterPresence { Present, Missing, Unknown };

// Answers for several printers in a row, asking for the printer list at most once.
class PrinterPresenceCheck {
  public:
    // Present when the printer opens or is listed; Missing when the list was read without it, or
    // when it could not be read and the spooler called the name invalid; Unknown otherwise.
    PrinterPresence Check(const std::wstring& printerName);

  private:
    bool m_listAsked = false;
    DWORD m_listError = ERROR_SUCCESS;
    std::vector<std::wstring> m_names;
};

}  // namespace zel
