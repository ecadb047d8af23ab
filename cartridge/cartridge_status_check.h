// One status of the printer for the cartridge checks, read through a status channel thread and
// decoded; the check needs six inks.
#pragma once

#include <string>

#include "status/status_record.h"

namespace zel {

// Error codes shared by the status read and the per-cartridge requests.
enum CartridgeCheckError : int {
    kCsicNoPrinter = -51,
    kCsicNoMemory = -59,
    kCsicNoChannel = -61,
    kCsicLibraryDisabled = -62,
    kCsicBadStatus = -63,
    kCsicNoInkPosition = -64,
    kCsicRequestFailed = -65,
    kCsicPrinterBusy = -66,
    kCsicDialogFailed = -99,
};

class CsicStatusCheck {
  public:
    // bdLibrary: the driver's own bidirectional library (empty: the default one).
    CsicStatusCheck(std::wstring printerName, std::wstring bdLibrary);

    // 0 with the decoded status in *record, or a CartridgeCheckError. Blocks until the status
    // thread has reported.
    int CheckPrnStatus(StatusRecord* record);

  private:
    std::wstring m_printerName;
    std::wstring m_bdLibrary;
};

}  // namespace zel
