// A status channel that reads the printer's status on a thread of its own and reports each
// result to a window by posted message, or to a callback. This base reads once; the status
// window's poller derives from it.
#pragma once

#include <windows.h>

#include <atomic>
#include <vector>

#include "comm/bd_api_channel.h"

namespace zel {

// Called when there is no target window: (user data, message, result, 0).
using StatusCallback = void(CALLBACK*)(void* userData, UINT message, int result, int reserved);

class CBdStatChannel : public CBdApiChannel {
  public:
    // driverLibrary as for CBdApi.
    CBdStatChannel(const std::wstring& driverLibrary, int kind, const std::wstring& name);
    ~CBdStatChannel() override;

    // False while running. Ends any earlier thread, then starts BdStatusThreadMain.
    virtual bool StartStatusThread(HWND target, StatusCallback callback, void* userData);
    // Clears the running flag and wakes the thread; wait = 1 also joins it.
    virtual void EndStatusThread(int wait);
    // 1 a reply was read, 0 the printer sent nothing, negative a failure.
    virtual int GetPrinterStatus();
    // The status channels this object tries, by index; 0 ends the list.
    virtual DWORD EnumChannel(int index);
    virtual void BdStatusThreadMain();

    // 1 a status channel is open, 0 one was chosen but did not open, -1 none was offered.
    int OpenStatusChannel();
    bool IsRunning() const { return m_bRunning != 0; }
    const std::vector<BYTE>& LastReply() const { return m_reply; }

  protected:
    void Report(UINT message, int result);
    // Waits while running; false as soon as the object is told to stop.
    bool WaitWhileRunning(DWORD milliseconds);

  private:
    static unsigned __stdcall ThreadEntry(void* self);

    HWND m_hWnd = nullptr;
    StatusCallback m_callback = nullptr;
    void* m_userData = nullptr;
    HANDLE m_hThread = nullptr;
    HANDLE m_hStopEvent = nullptr;
    std::atomic<int> m_bRunning{0};
    std::vector<BYTE> m_reply;
};

}  // namespace zel
