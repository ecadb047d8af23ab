// Which generation of the bidirectional library serves a printer, whether printer sharing is
// routed through it and whether the status agent may monitor shared printers.
#pragma once

#include <windows.h>

#include <string>

#include "comm/bid_generation.h"

namespace zel {

class CCheckBid {
  public:
    // Judges the generation at once (JudgementBiDirectionalModule).
    CCheckBid(const std::wstring& driverName, const std::wstring& printerName);

    int Generation() const { return m_iModuleGeneration; }
    bool IsShareRouted() const;
    bool IsAllowMonitoring() const;

  private:
    void JudgementBiDirectionalModule();

    int m_iModuleGeneration = 1;
    std::wstring m_strDriverName;
    std::wstring m_strPrinterName;
};

// Whether a value of the machine's request router key routes sharing: every value is looked at,
// whatever comes before it.
bool RouterKeyRoutesSharing();

}  // namespace zel
