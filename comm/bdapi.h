// The maker's bidirectional printer communication library, as this system calls it. Names are
// narrow strings in the system code page; kind 1 means a printer name, 0 a port name.
#pragma once

#include <windows.h>

namespace zel {

constexpr int kBdKindPort = 0;
constexpr int kBdKindPrinter = 1;

// Results the callers tell apart.
constexpr int kBdNeedBuffer = -4;   // asked without a buffer: the size is in the size argument
constexpr int kBdTimeout = -10;     // nothing arrived within the wait
constexpr int kBdStatusBusy = -17;  // BDGetStatus failure reported apart
constexpr int kBdFault = -99;       // a fault inside the library

extern "C" {
using BdInitializeFn = int(WINAPI*)();
using BdReleaseFn = int(WINAPI*)();
using BdGetAvailableChannelFn = int(WINAPI*)(int kind, const char* name, void* entries, int* size);
using BdOpenChannelFn = int(WINAPI*)(int kind, const char* name, DWORD channelId);
using BdCloseChannelFn = int(WINAPI*)(int handle);
using BdGetStatusFn = int(WINAPI*)(int handle, void* buffer, int* size);
using BdGetDeviceIdFn = int(WINAPI*)(int kind, const char* name, char* buffer, int* size);
using BdSendFn = int(WINAPI*)(int handle, const void* bytes, int count);
using BdReceiveFn = int(WINAPI*)(int handle, void* buffer, int* size, int waitMs);
using BdReceiveCancelFn = int(WINAPI*)(int handle);
}

}  // namespace zel
