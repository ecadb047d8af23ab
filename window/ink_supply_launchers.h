// What the status window starts for the ink supply: the ink-order notice (its decision and its
// program), the ink monitor program for one cartridge, and the shop page of the buy-ink buttons.
// The window reaches them through this interface: the ink supply services register theirs when the
// library's status window starts (until then nothing is offered), and tests put a stand-in here
// that records the requests.
#pragma once

#include <windows.h>

#include <string>

#include "status/status_record.h"

namespace zel {

struct InkSupplyPrinter {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring portName;
    std::wstring modelId;
    std::wstring printerKey;  // under HKEY_CURRENT_USER
};

class InkSupplyLaunchers {
  public:
    virtual ~InkSupplyLaunchers() = default;
    // After each status read: decides whether the ink-order notice is due and starts its
    // program; returns at once.
    virtual void PopupInkOrder(const InkSupplyPrinter& printer, const StatusRecord& record) = 0;
    // Starts the ink monitor program for one ink: kind "E" (empty) or "L" (low).
    virtual void InkMonitorExec(const InkSupplyPrinter& printer, const wchar_t* kind,
                                int inkIndex) = 0;
    // Whether the buy-ink buttons lead anywhere for this printer, and their caption (empty: the
    // template's).
    virtual bool InkOrderEnabled(const InkSupplyPrinter& printer) = 0;
    virtual std::wstring BuyInkCaption(const InkSupplyPrinter& printer) = 0;
    // Opens the shop with the ink-status query.
    virtual void OpenBuyNowUrl(HWND owner, const InkSupplyPrinter& printer,
                               const std::wstring& query) = 0;
};

InkSupplyLaunchers& CurrentInkSupplyLaunchers();
// The library's own services; nullptr offers nothing. They must outlive their use.
void SetInkSupplyLaunchers(InkSupplyLaunchers* services);
// nullptr goes back to the library's own. The stand-in must outlive its use.
void SetInkSupplyLaunchersForTests(InkSupplyLaunchers* standIn);

}  // namespace zel
