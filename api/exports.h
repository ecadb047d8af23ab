// The exported functions of the monitor library, as outside programs call them.
#pragma once

#include <windows.h>

#include "cartridge/cartridge_check_result.h"

extern "C" {

// One raw status reply; more than 0: reply bytes in *ppStatus (free with PrReleasePrinterStatus).
int WINAPI PrGetPrinterStatus(LPCSTR lpszPrnName, LPBYTE* ppStatus);
// The same on a worker thread, with an optional cartridge verdict (0 unknown, 1 logo error,
// 2 genuine).
int WINAPI PrGetPrinterStatus2(LPCWSTR lpszPrnName, LPBYTE* ppStatus, BYTE* pbCartridgeVerdict);
void WINAPI PrReleasePrinterStatus(LPBYTE pStatus);

// Fills the printer's key with the model's first values: 0 written, 4 the notification list
// could not be written, 1 otherwise.
int WINAPI PrSetRegDefaultValue(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName, LPCWSTR lpszPortName,
                                LPCWSTR lpszModelID, LPCWSTR lpszDatFileName);

// Monitoring one printer: see the order of use in docs/architecture.md.
int WINAPI PrReleaseRegistry(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName, LPCWSTR lpszPortName,
                             LPCWSTR lpszModelID);
// 0 started or already running, 1 failure. The job description is the print request block.
int WINAPI PrMonitoringStart(HWND hMonitorWnd, LPCWSTR lpszPrnName, LPCWSTR lpszDrvName,
                             LPCWSTR lpszPortName, LPCWSTR lpszModelID, LPCWSTR lpszDatFileName,
                             LPCWSTR lpszResourceName, LPCVOID pJobDescription);
// 0 a status channel is open (its id in *pdwChannelId), 1 failure (id 0).
int WINAPI PrGetChannel(DWORD* pdwChannelId);
// 1 same model, 2 different model, 0 cannot tell.
int WINAPI PrCheckModelID();
// The polling value, or -1; *pbNetwork tells a network path.
int WINAPI PrGetTimerValue(DWORD dwChannelId, int* pbNetwork);
// 1 answered, 0 the printer sent nothing, -1 failure.
int WINAPI PrGetStatus(int iEnableGetStatusErr, BYTE* pbPopup, BYTE* pbSoundPlay, BYTE* pbPrinting,
                       int* pnRealStatusNo, int* pnSimpleStatusNo);
// 0 ended, 1 the library is not usable.
int WINAPI PrMonitoringEnd();

// The printer's status window, run in the calling thread until it closes: 0 after it ran, 1 when
// it cannot start. View type 1 pop-up, 2 detail, 3 a print request (the block and its size in
// bytes), 4 print progress.
int WINAPI PrStartView(int iViewType, LPCWSTR lpszPrnName, LPCWSTR lpszDrvName,
                       LPCWSTR lpszPortName, LPCWSTR lpszModelID, LPCWSTR lpszDatFileName,
                       LPCWSTR lpszResourceName, LPCVOID pRequestData, DWORD dwRequestSize);

// Opens the printer's queue window through the shell: 0 once asked, 0xFFFFFFFF when the printer
// name is empty.
DWORD WINAPI PrDisplaySpoolJob(LPCWSTR lpszPrnName, HWND hWnd);

// Tray icons for the driver's printers served by this program (printer empty: all; else
// "printer" or "printer,port"): user keys, Run-key entries and tray program starts. Always 1.
int WINAPI PrIconInstall(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName, LPCWSTR lpszModelID);
// Asks whether the printer gets a tray icon, modally: 0 once answered, -1 when the dialog cannot
// run (no printer information or libraries, or one is open for the printer already).
int WINAPI PrEntryIconDlg(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName, LPCWSTR lpszPortName,
                          LPCWSTR lpszModelID);
// The printer's document properties dialog: TRUE when it was shown, FALSE when not (open for the
// printer already, a printer this program does not serve, or the spooler failed).
BOOL WINAPI PrDocumentProperties(LPCWSTR lpszPrnName);

// The printer's monitoring preferences, modally: 0 OK, 1 Cancel (also a masked printer, missing
// printer information, or a dialog already open for the printer), -3 another end, -1 when the
// dialog cannot be set up (no resource library).
int WINAPI PrStartPreference(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName, LPCWSTR lpszPortName,
                             LPCWSTR lpszModelID, LPCWSTR lpszDatFileName,
                             LPCWSTR lpszResourceName);

// The printer's web address of one link category (2 buy ink, 6 support, 7 smart ink service,
// 11 ink shop introduction, any other from the driver's URL library): 0 copied with its
// terminator, 2 the buffer (*pdwSize bytes; null counts as 0) is too small and *pdwSize is set to
// the bytes needed, 1 no address, -1 no printer information.
int WINAPI PrGetGoKavroUrl(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName, LPCWSTR lpszPortName,
                           LPCWSTR lpszModelID, DWORD dwCategory, LPCWSTR lpszAddition,
                           DWORD* pdwSize, LPWSTR lpszUrl);

// The shop's ink package pop-up for one ink (its number as text, its status "L", "LH" or another),
// shown until the user closes it; always 1.
int WINAPI PrPackagePopUp(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName, LPCWSTR lpszPortName,
                          LPCWSTR lpszModelID, LPCWSTR lpszInkNo, LPCWSTR lpszInkStatus);

// In mode "MENU", starts the calling program again for every printer of the driver; always 1.
int WINAPI PrMeridSameDrvs(LPCWSTR lpszDrvName, LPCWSTR lpszModelID, LPCWSTR lpszMode);

// The four texts the ink-order program hands to PrMeridoPopUp: the mode ("MENU", "AUTO20",
// "AUTO10", "AUTO05", "AUTO00"), then two characters per ink, ink 1 first: the remaining ink,
// the colour number and the ink code.
struct InkOrderArgs {
    LPCWSTR lpszMode;
    LPCWSTR lpszInkLeft;
    LPCWSTR lpszColorNotifyCode;
    LPCWSTR lpszInkCode;
};

// The ink order notice of one printer, shown until the user answers it; only in the driver's
// ink-order program ("DepExe"), and once per printer at a time. Always 1.
int WINAPI PrMeridoPopUp(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName, LPCWSTR lpszPortName,
                         LPCWSTR lpszModelID, const InkOrderArgs* pArgs);

// The genuine-cartridge check with its wait dialog and warning: 0 with the result and the
// detail filled, -62 with *pdwSize set when the detail is missing or smaller, else an error.
int WINAPI PrCheckGenuineCartridgeA(LPCSTR lpszPrnName, zel::CartridgeCheckResult* pResult,
                                    zel::CartridgeCheckDetail* pDetail, DWORD* pdwSize);
int WINAPI PrCheckGenuineCartridgeW(LPCWSTR lpszPrnName, zel::CartridgeCheckResult* pResult,
                                    zel::CartridgeCheckDetail* pDetail, DWORD* pdwSize);

// Pointer types for callers that load the library at run time.
using PrGetPrinterStatusFn = int(WINAPI*)(LPCSTR, LPBYTE*);
using PrGetPrinterStatus2Fn = int(WINAPI*)(LPCWSTR, LPBYTE*, BYTE*);
using PrReleasePrinterStatusFn = void(WINAPI*)(LPBYTE);
using PrSetRegDefaultValueFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);
using PrReleaseRegistryFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);
using PrMonitoringStartFn = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR,
                                         LPCVOID);
using PrGetChannelFn = int(WINAPI*)(DWORD*);
using PrCheckModelIDFn = int(WINAPI*)();
using PrGetTimerValueFn = int(WINAPI*)(DWORD, int*);
using PrGetStatusFn = int(WINAPI*)(int, BYTE*, BYTE*, BYTE*, int*, int*);
using PrMonitoringEndFn = int(WINAPI*)();
using PrStartViewFn = int(WINAPI*)(int, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR,
                                   LPCVOID, DWORD);
using PrDisplaySpoolJobFn = DWORD(WINAPI*)(LPCWSTR, HWND);
using PrIconInstallFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR);
using PrEntryIconDlgFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);
using PrDocumentPropertiesFn = BOOL(WINAPI*)(LPCWSTR);
using PrStartPreferenceFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);
using PrGetGoKavroUrlFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPCWSTR, DWORD*,
                                       LPWSTR);
using PrPackagePopUpFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);
using PrMeridSameDrvsFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR);
using PrMeridoPopUpFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, const InkOrderArgs*);
using PrCheckGenuineCartridgeAFn = int(WINAPI*)(LPCSTR, zel::CartridgeCheckResult*,
                                                zel::CartridgeCheckDetail*, DWORD*);
using PrCheckGenuineCartridgeWFn = int(WINAPI*)(LPCWSTR, zel::CartridgeCheckResult*,
                                                zel::CartridgeCheckDetail*, DWORD*);
}
