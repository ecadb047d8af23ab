// What the tray window asks of the maintenance utility calls and of the extension menu items:
// whether a utility call runs (its semaphore is held), waiting for it before the window goes, the
// extension items added to the pop-up menu, their commands (920 to 999) and their owner drawing.
// CreateTrayExtensions gives the driver's extra menu items and the maintenance utility calls.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace zel {

class TrayLog;

// The printer the tray window serves, as the extensions need it.
struct TrayPrinter {
    HWND window = nullptr;
    std::wstring printerName;
    std::wstring portName;
    std::wstring driverName;
    std::wstring modelId;
    std::wstring dataFile;         // the driver data file
    const TrayLog* log = nullptr;  // the tray's line log; it outlives the extensions
};

class TrayExtensions {
  public:
    virtual ~TrayExtensions() = default;
    // True while a utility call runs; the timers and the printer check then give way.
    virtual bool IsUtilityRunning() = 0;
    // Blocks until a running utility call has ended (the window is being destroyed).
    virtual void WaitForUtilityEnd() = 0;
    // Adds the extension items to the pop-up menu while the resource libraries are loaded.
    virtual void AddExMenu(HMENU menu, HMODULE resources, HMODULE bitmaps, bool rightToLeft) = 0;
    // A command of the pop-up menu other than 900 and 901; true when it was the extensions'.
    virtual bool OnCommand(UINT id) = 0;
    virtual bool OnDrawItem(DRAWITEMSTRUCT* item) = 0;
    virtual bool OnMeasureItem(MEASUREITEMSTRUCT* item) = 0;
};

// Made once the window exists, before the menu is built.
std::unique_ptr<TrayExtensions> CreateTrayExtensions(const TrayPrinter& printer);

}  // namespace zel
