// The exported functions of the monitor library, as outside programs call them.
#pragma once

#include <windows.h>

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

// Pointer types for callers that load the library at run time.
using PrGetPrinterStatusFn = int(WINAPI*)(LPCSTR, LPBYTE*);
using PrGetPrinterStatus2Fn = int(WINAPI*)(LPCWSTR, LPBYTE*, BYTE*);
using PrReleasePrinterStatusFn = void(WINAPI*)(LPBYTE);
using PrSetRegDefaultValueFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);
}
