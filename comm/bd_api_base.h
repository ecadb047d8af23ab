// The one process-wide binding of the bidirectional library that all monitoring code shares:
// loaded and initialised by the first user, released by the last, with the two answers that do
// not change for a printer (its channel list and its device ID) cached per printer.
#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "comm/bdapi.h"
#include "comm/channel_selection.h"

namespace zel {

using BdSetOptionFn = int(WINAPI*)(int handle, int option, void* value, int size);
using BdGetOptionFn = int(WINAPI*)(int handle, int option, void* value, int* size);

// The twelve bound operations.
struct BdOperations {
    BdInitializeFn initialize = nullptr;
    BdReleaseFn release = nullptr;
    BdGetAvailableChannelFn getAvailableChannel = nullptr;
    BdOpenChannelFn openChannel = nullptr;
    BdCloseChannelFn closeChannel = nullptr;
    BdGetStatusFn getStatus = nullptr;
    BdGetDeviceIdFn getDeviceId = nullptr;
    BdSendFn send = nullptr;
    BdReceiveFn receive = nullptr;
    BdReceiveCancelFn receiveCancel = nullptr;
    BdSetOptionFn setOption = nullptr;
    BdGetOptionFn getOption = nullptr;
};

class CBdApiBase {
  public:
    CBdApiBase();
    virtual ~CBdApiBase();
    CBdApiBase(const CBdApiBase&) = delete;
    CBdApiBase& operator=(const CBdApiBase&) = delete;

    // Loads and binds the library when needed; m_bEnable. driverLibrary: the driver's own
    // library, tried before "BDAPI.DLL" when this call is the one that loads; empty for none.
    int Initialize(const std::wstring& driverLibrary);
    // Releases and unloads the library when nobody holds a reference.
    void Destroy();

    void AddReference() { ++m_references; }
    // The count after giving one back.
    long ReleaseReference() { return --m_references; }
    long References() const { return m_references; }

    bool IsEnabled() const { return m_bEnable != 0; }
    BdOperations Operations();

    // The printer's channel list: the entry count, or -1 (entries filled on success).
    int BDGetAvailableChannel(int kind, const std::wstring& name,
                              std::vector<BdChannelEntry>* entries);
    // The printer's device ID, empty when unknown.
    std::string BDGetDeviceID(int kind, const std::wstring& name);
    int BDOpenChannel(int kind, const std::wstring& name, DWORD channelId);

    // For tests: forget what a process learnt (the caches live as long as the process).
    void ForgetCachesForTests();

  private:
    using PrinterKey = std::pair<int, std::wstring>;
    static PrinterKey KeyOf(int kind, const std::wstring& name);
    bool Bind();

    CRITICAL_SECTION m_csInitialize;
    CRITICAL_SECTION m_CsBDGetAvailableChannel;
    CRITICAL_SECTION m_CsBDGetDeviceID;
    bool m_bCsBDGetAvailableChannel = false;
    bool m_bCsBDGetDeviceID = false;

    HMODULE m_hInst = nullptr;
    int m_hBdApi = -1;
    std::atomic<int> m_bEnable{0};
    std::atomic<long> m_references{0};
    BdOperations m_operations;

    std::map<PrinterKey, std::vector<BdChannelEntry>> m_channelLists;
    std::map<PrinterKey, std::string> m_deviceIds;
    int m_lastDeviceIdResult = 0;
};

// The process's binding.
CBdApiBase& BdApiBase();

}  // namespace zel
