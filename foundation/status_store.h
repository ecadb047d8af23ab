// The latest status of a printer as the status thread and the monitoring exports leave it in the
// printer's key for the status window: the reply ("Status"), its channel ("Channel") and the
// state of communication ("ComStatus").
#pragma once

#include <windows.h>

#include <string>

namespace zel {

// "ComStatus" values.
constexpr DWORD kComStatusFailed = 0;
constexpr DWORD kComStatusFresh = 1;  // a reply stored and not yet taken by the status thread
constexpr DWORD kComStatusTaken = 2;
constexpr DWORD kComStatusDifferentModel = 3;
constexpr DWORD kComStatusFailedReported = 4;
constexpr DWORD kComStatusOffline = 5;

// The printer's key in the user's lists, by printer name (local list), or by port name
// (network list) when the printer name is empty; created when missing. False on failure.
bool EnsurePrinterKey(const std::wstring& printerName, const std::wstring& portName,
                      std::wstring* keyPath);
// The same without creating it.
bool FindMonitoredPrinterKey(const std::wstring& printerName, const std::wstring& portName,
                             std::wstring* keyPath);

// Writes "Status" (binary) and "Channel", and "ComStatus" when one is given, in one opening of
// the key.
bool StoreStatusReply(const std::wstring& keyPath, const BYTE* reply, DWORD length, DWORD channelId,
                      const DWORD* comStatus = nullptr);
// True when "Status" is there and can be read whole.
bool HasStatusReply(const std::wstring& keyPath);

// "ComStatus"; false when the key or the value cannot be read.
bool ReadComStatus(const std::wstring& keyPath, DWORD* value);
bool WriteComStatus(const std::wstring& keyPath, DWORD value);

}  // namespace zel
