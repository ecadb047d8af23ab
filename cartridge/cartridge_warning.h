// The warnings about cartridges that are not genuine, shown while a job or a check waits for the
// user. Four designs share one dialog; each product's resource library gives the texts, the
// icon, the colours and the fonts, and the user's country picks the design.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "window/progress_meter_interface.h"

namespace zel {

// Answers of the warning and job-wait dialogs.
constexpr int kWarningGoOn = 1;
constexpr int kWarningStop = 2;
constexpr int kWarningWaitEnded = 16;

struct CartridgeWarningRequest {
    HINSTANCE resources = nullptr;  // the resource library; null: the process's
    HINSTANCE bitmaps = nullptr;    // the bitmap library; null: the resource library
    std::wstring printerName;       // names the cartridge lines and the install folder
    std::wstring driverName;
    std::wstring modelId;
    // When given, the dialog follows the held job: it ends with kWarningWaitEnded once the meter
    // no longer reports a wait.
    ProgressMeterInterface* meter = nullptr;
    int dialogParameter = 0;              // 1: the help button may show
    std::array<int, 6> logoErrorFlags{};  // 1 for each ink position to warn about
};

// Dialog types 1-3 pick the second to fourth design; 0, any other value, or a design the library
// lacks, the first. Answers kWarningGoOn, kWarningStop or kWarningWaitEnded (also when the dialog
// cannot be created).
int ShowCartridgeWarning(HWND owner, int dialogType, const CartridgeWarningRequest& request);

// The template a dialog type opens in this resource library.
WORD CartridgeWarningTemplate(HINSTANCE resources, int dialogType);

}  // namespace zel
