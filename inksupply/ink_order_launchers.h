// The ink supply services the status window starts: the ink-order decision and its program, the
// ink monitor program and the shop page of the buy-ink buttons.
#pragma once

#include "window/ink_supply_launchers.h"

namespace zel {

// One object for the process, registered with SetInkSupplyLaunchers when a status window starts.
InkSupplyLaunchers& InkSupplyServices();

}  // namespace zel
