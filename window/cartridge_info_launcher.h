// The status window's cartridge button opens the cartridge information dialog through this
// interface, so the window does not depend on the layer that builds the dialog. Until a dialog
// is installed the button does nothing.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "window/window_modules.h"

namespace zel {

struct CartridgeInfoRequest {
    HWND owner = nullptr;
    WindowModules modules;
    std::wstring printerName;
    std::wstring dataFile;
    std::wstring bdApiLibrary;
    std::array<int, 6> inkCodes{};
    int64_t logoResult = -1;  // the status's LOGO result; -1 when not known
};

class CartridgeInfoLauncher {
  public:
    virtual ~CartridgeInfoLauncher() = default;
    virtual void ShowCartridgeInfo(const CartridgeInfoRequest& request) = 0;
};

// nullptr when none is installed. The launcher must outlive its use.
CartridgeInfoLauncher* CurrentCartridgeInfoLauncher();
void SetCartridgeInfoLauncher(CartridgeInfoLauncher* launcher);

}  // namespace zel
