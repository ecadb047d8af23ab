// The private window messages of the status window and of those who post to it.
#pragma once

#include <windows.h>

#include "comm/bd_cmd_chnl.h"      // WM_RESULT_BDSENDREV
#include "comm/status_messages.h"  // WM_RESULT_BDDEVICEID, WM_RESULT_BDSTCHANNEL, WM_RESULT_BDSTATUS

namespace zel {

constexpr UINT WM_USERADDJOB = 0x405;         // wParam option, lParam job ID
constexpr UINT WM_USERDETAIL = 0x406;         // a second instance asks for the detail layout
constexpr UINT WM_USERPOPUP = 0x407;          // a second instance asked for a pop-up; no handler
constexpr UINT WM_PROGRESSIF_STATUS = 0x41E;  // wParam source: 0 thread, 1 timer, 2 wait dialog
constexpr UINT WM_PROGRESSIF_WAIT = 0x41F;    // lParam job ID
constexpr UINT WM_USERJOBINFO = 0x420;        // no handler
constexpr UINT WM_USERUPDATESTATUS = 0x432;   // wParam call reason, lParam result
constexpr UINT WM_USERWAITDLG = 0x446;        // lParam the wait dialog, 0 when it closes
constexpr UINT WM_USERWAITDLGERROR = 0x447;   // the window tells the open wait dialog

// Sources of WM_PROGRESSIF_STATUS.
constexpr WPARAM kProgressFromThread = 0;
constexpr WPARAM kProgressFromTimer = 1;
constexpr WPARAM kProgressAfterWaitDialog = 2;

// Call reasons of CDetail::UpdateStatus.
constexpr int kReasonWatchdog = 1;
constexpr int kReasonDeviceId = 2;
constexpr int kReasonStatusChannel = 3;
constexpr int kReasonStatus = 4;

}  // namespace zel
