// The launcher half of the ink order notice, in the status window's process: CInkOrder starts
// the ink-order program with an option file describing the printer and its inks, and
// PopupInkOrder decides after each status whether that is due.
#pragma once

#include <windows.h>

#include <string>

#include "inksupply/ink_order_decision.h"
#include "status/status_record.h"
#include "window/ink_supply_launchers.h"

namespace zel {

class CInkOrder {
  public:
    // Reads the program ("DepExe"), the ink-tank type and the thresholds of the printer's driver.
    explicit CInkOrder(const InkSupplyPrinter& printer);

    bool Enabled() const { return m_enabled; }
    const std::wstring& ProgramPath() const { return m_programPath; }
    const InkOrderThresholds& Thresholds() const { return m_thresholds; }
    void ReadBorderLine();

    // Writes the first threshold to each "InkOrderLevel_" that is missing; 0 when the key does
    // not open.
    int InitOrderLevels(const std::wstring& printerKey);
    // Re-arms automatic notices ("InkOrderDisable" 0) for a printer that takes part.
    void SetDisableState(const std::wstring& printerKey);
    // 1 when the program's notice for this printer is on screen (its mutex exists).
    int CheckPopupState(const std::wstring& printerKey) const;
    // Starts the program for the threshold (0 to 3). 1 when it started or no program is named,
    // 0 when the printer does not take part or the start failed.
    int CallInkOrder(const StatusRecord& record, int thresholdIndex) const;

  private:
    InkSupplyPrinter m_printer;
    std::wstring m_inkTankType;
    std::wstring m_programPath;
    bool m_enabled = false;
    InkOrderThresholds m_thresholds;
};

// The mutex the program holds while its notice is up: "/P " + the printer key's last name +
// "/M " + the program's file name. Empty when either is missing.
std::wstring InkOrderMutexName(const std::wstring& printerKeyName, const std::wstring& program);

// The status window's decision after each status, with its registry writes and the start.
void PopupInkOrder(const InkSupplyPrinter& printer, const StatusRecord& record);

}  // namespace zel
