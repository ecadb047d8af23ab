// A command channel: a queue of printer commands that a thread of its own sends one at a time,
// and a queue of completed exchanges that the window takes from. Each completion is announced to
// a window by WM_RESULT_BDSENDREV, or to a callback, once its record is in the reply queue.
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "comm/bd_api_ex2.h"

namespace zel {

// wParam: the channel handle (0 when none); lParam: the result.
constexpr UINT WM_RESULT_BDSENDREV = 1044;

// Called when there is no target window: (user data, message, channel handle, result).
using CommandCallback = void(CALLBACK*)(void* userData, UINT message, int handle, int result);

// One exchange: what was sent and, once done, what came back.
struct BdCommandRecord {
    CommandBytes request;
    CommandBytes reply;  // empty while waiting, or when the result is not above 0
    int result = 0;      // the reply's length, 0, or a negative error
};

class CBdCmdChnl : public CBdApiEx2 {
  public:
    CBdCmdChnl(const std::wstring& driverLibrary, int kind, const std::wstring& name);
    ~CBdCmdChnl() override;

    // Appends the ids (count of bytes given) to the channels tried and reports to the window.
    // True when running; a running object changes nothing.
    bool StartBlockingThread(HWND target, const DWORD* channelIds, int sizeInBytes);
    // Reports to the callback (or the window when one is given); the channels stay as they are.
    bool StartBlockingThread(HWND target, CommandCallback callback, void* userData);
    // Stops the thread; wait = 1 also joins it. Both queues are emptied.
    void EndBlockingThread(int wait);

    bool QueueRequest(const uint8_t* bytes, int count);
    // The job reset, through SNMP on channel 0x4 when the print server type says how.
    bool ResetPrinterRJ(uint32_t jobId, uint8_t type, const uint8_t* hostInformation,
                        size_t length);
    // "ii" for the cartridge table index 0 to 5.
    bool QueueInkInformation(int index);
    // "ex".
    bool QueueReplacementReset();
    // The oldest completed exchange, removed from the queue; false when none.
    bool TakeReply(BdCommandRecord* record);

    bool IsRunning() const { return m_bRunning != 0; }
    DWORD PauseMs() const { return m_dwPauseMs; }

  private:
    bool Start(HWND target, CommandCallback callback, void* userData, DWORD pauseMs);
    static unsigned __stdcall ThreadEntry(void* self);
    void BdBlockingThreadMain();
    // Selects and opens the first channel of the list offered with both command mode bits.
    bool OpenCommandChannel(const TraceScope& scope);
    // Plain, or through the command path on channel 0x4 of a print server that answers it.
    CommandBytes Routed(const CommandBytes& command) const;
    bool WaitWhileRunning(DWORD milliseconds);
    void Report(int result);

    std::vector<DWORD> m_channelIds;
    CRITICAL_SECTION m_csSend;
    CRITICAL_SECTION m_csReply;
    std::deque<BdCommandRecord> m_sendQueue;
    std::deque<BdCommandRecord> m_replyQueue;
    HANDLE m_hThread = nullptr;
    HANDLE m_hStopEvent = nullptr;
    std::atomic<int> m_bRunning{0};
    // What the window's thread may read of the thread's channel: the open handle (0 none) and
    // the print server type on channel 0x4 (-1 elsewhere).
    std::atomic<int> m_openHandle{0};
    std::atomic<int> m_route{kPrintServerUnknown};
    HWND m_hWnd = nullptr;
    CommandCallback m_callback = nullptr;
    void* m_userData = nullptr;
    DWORD m_dwPauseMs = 1000;
};

}  // namespace zel
