// One raw status reply from a printer, without monitoring: load and bind the bidirectional
// library, check the model, open a status channel, read the status into a caller-owned block,
// close and unload. Each query has its own binding.
#pragma once

#include <windows.h>

#include <string>

#include "comm/bdapi.h"

namespace zel {

// Result codes of a query (more than 0: reply bytes in the buffer).
enum StatusQueryResult : int {
    kQueryNoPrinterName = -50,
    kQueryNoBufferPointer = -51,
    kQueryNoDriverName = -52,
    kQueryLibraryNotLoaded = -53,
    kQueryOperationMissing = -54,
    kQueryNoStatusChannel = -55,
    kQueryOutOfMemory = -56,
    kQueryModelMismatch = -57,
    kQueryThreadNotStarted = -58,
    kQueryLibraryFault = -99,
};

class CGetPrinterStatus {
  public:
    // Runs the whole query; on success *buffer is a zero-filled global block of the reply size
    // plus one byte, freed with PrReleasePrinterStatus.
    int ProcMain(const wchar_t* printerName, BYTE** buffer);

    // The steps, public for tests.
    int StartProc(const std::wstring& printerName, HMODULE* module);
    HMODULE LoadBdapi(const std::wstring& printerName);
    std::wstring BdapiPath(const std::wstring& printerName);  // the file LoadBdapi loads
    int GetZelDrvRegData(const std::wstring& printerName, const wchar_t* valueName,
                         std::wstring* value);
    static int CheckOSVersion();
    int SetBdapiFunc(HMODULE module);
    int CheckModelID(const std::wstring& printerName);
    int SelectChannel(const std::wstring& printerName);
    int GetPrnStatus(int handle, BYTE** buffer);
    void EndProc(HMODULE module, int handle);

    DWORD ChannelId() const { return m_channelId; }
    WORD ModeBits() const { return m_modeBits; }

  private:
    void ClearBinding();

    BdInitializeFn m_pfnInitialize = nullptr;
    BdReleaseFn m_pfnRelease = nullptr;
    BdGetAvailableChannelFn m_pfnGetAvailableChannel = nullptr;
    BdOpenChannelFn m_pfnOpenChannel = nullptr;
    BdCloseChannelFn m_pfnCloseChannel = nullptr;
    BdGetStatusFn m_pfnGetStatus = nullptr;
    BdGetDeviceIdFn m_pfnGetDeviceId = nullptr;
    DWORD m_channelId = 0;
    WORD m_modeBits = 0;
};

}  // namespace zel
