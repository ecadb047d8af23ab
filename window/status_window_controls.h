// The status window's controls that its actions answer, and the button sets and control states
// the actions use.
#pragma once

#include <windows.h>

namespace zel {

constexpr UINT kServiceCallButton = 91;
constexpr UINT kTroubleShootButton = 215;
constexpr UINT kStopButton = 308;
constexpr UINT kPauseButton = 309;
constexpr UINT kCancelButton = 310;
constexpr UINT kHelpButton = 320;
constexpr UINT kSubButton = 325;
constexpr UINT kSupportButton = 386;
constexpr UINT kCartridgeInfoButton = 30600;  // opens the cartridge information dialog
constexpr UINT kBuyInkButton = 388;
constexpr UINT kBuyInkButton2 = 389;
constexpr UINT kPrintQueueButton = 410;
constexpr UINT kPrintQueueButton2 = 411;

// Button sets of the main button (control 1) and the sub button.
constexpr int kButtonsDefault = 1600;
constexpr int kButtonsStop = 1601;
constexpr int kButtonsDischargePaper = 1605;
constexpr int kButtonsInkCancel = 1606;
constexpr int kButtonsInkReturn = 1608;
constexpr int kButtonsInkStopReset = 1612;
constexpr int kButtonsOfflineCancel = 1614;

// Control states the actions set: shown and disabled, shown and enabled.
constexpr int kShownDisabled = 254;
constexpr int kShownEnabled = 255;

// The job commands' reason for a job the user cancelled, and the job status bit of a paused job.
constexpr DWORD kCancelledByUser = 0x10000;
constexpr DWORD kJobPaused = 0x10;

}  // namespace zel
