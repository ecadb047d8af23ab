// The monitor map: named shared memory in which each process that shows a printer's status
// window, preferences or tray icon records its window, so that a second one for the same printer
// hands over instead of opening another. Also the printing marker.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace zel {

// Applications recorded per printer.
constexpr int kAppPreferences = 0;
constexpr int kAppStatusWindow = 1;  // 2 is the same field
constexpr int kAppTray = 3;

constexpr size_t kMapSlots = 500;
constexpr size_t kMapSlotBytes = 1066;
constexpr size_t kMapBytes = kMapSlots * kMapSlotBytes;
constexpr size_t kMapNameUnits = 520;
constexpr wchar_t kDefaultMapName[] = L"ZelV5MapFile_Ink";

// Results of the checks.
constexpr int kMapMayShow = 0;
constexpr int kMapAlreadyShown = 1;
constexpr int kMapUnusable = 2;

// The map's name for a printer: its driver's "MapFileName", or the default.
std::wstring MonitorMapName(const std::wstring& printerName);

// The name of the lock around a map's check and recording: the map's namespace ("Local\" or
// "Global\") kept and its name decorated, "ZelMonitorMapLock_" + name; a backslash elsewhere
// becomes a slash, as an object name needs.
std::wstring MonitorMapLockName(const std::wstring& mapName);

// Creates or opens the map and records the window unless another live one of the application is
// recorded for the printer (returned in *other). On 0 and 1 *map is the caller's to keep open
// while its window exists; on 2 no map is returned. The check and the recording are one step
// under a lock named after the map.
int MultiExecuteCheck(const std::wstring& printerName, const std::wstring& portName,
                      int application, HWND window, HWND* other, HANDLE* map);

// The check and recording on an open map (see MultiExecuteCheck).
int CheckMapPrinter(HANDLE map, const std::wstring& keyName, int application, HWND window,
                    HWND* other);

// Writes the tray program's window into the printer's slot of the existing map: 0, 1 name not
// found, -1 map not open, -2 end marker reached.
int SethWindow(const std::wstring& printerName, const std::wstring& portName, HWND window,
               int application = kAppTray);

// Clears the application's window; a slot without windows becomes free.
void ClearMapWindow(HANDLE map, const std::wstring& printerName, const std::wstring& portName,
                    int application);

// True while the printing side holds the printer's marker ("ZLMS_" + name, "\" as "/").
bool IsPrinterPrinting(const std::wstring& printerName);

}  // namespace zel
