// What the ink order notice reads from the machine and the driver: the driver's ink-order key
// ("Software\KAVRO\" + driver + " IO_URL" in HKEY_LOCAL_MACHINE, else through the install data),
// the ink-order program ("DepExe") and the ink-tank type ("InkOrder\InkTankType").
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "inksupply/ink_order_decision.h"

namespace zel {

std::wstring InkOrderKeyName(const std::wstring& driverName);
// Whether the driver's ink-order key opens (the machine's registry, else the install data).
bool InkOrderKeyExists(const std::wstring& driverName);
// A text of the key; empty when the key or the value is missing.
std::wstring ReadInkOrderText(const std::wstring& driverName, const std::wstring& valueName);
// A number of the key; nothing when the key or the value is missing.
std::optional<DWORD> ReadInkOrderNumber(const std::wstring& driverName,
                                        const std::wstring& valueName);
// "BorderLine" read into the four thresholds.
InkOrderThresholds ReadBorderLine(const std::wstring& driverName);

// The shop address: "INK_OrderURL" (the value name is the caller's).
std::wstring GetNewInkOrderURL(const std::wstring& valueName, const std::wstring& driverName);
// "InkTankType" under the driver key's "InkOrder" (the printer's install data when one is named).
std::wstring GetInkTankType(const std::wstring& printerName, const std::wstring& driverName);
// "DepExe" of the driver key: the ink-order program's path.
std::wstring GetInkOrderProgram(const std::wstring& printerName, const std::wstring& driverName);

// The user's choice of automatic notices ("IoEnablePopup" of the printer key), else the
// machine's ("EnablePopup"), else off.
bool AutomaticNoticesWanted(const std::wstring& printerKey, const std::wstring& driverName);

// Waits, at most three seconds, for the driver's ink-order key to be readable: the tray
// program's start may come before the installer has finished writing it.
void CheckInkOrderReg(const std::wstring& driverName);

}  // namespace zel
