// The print progress meter: follows the print jobs the status window was told about through the
// maker's progress interface, on a progress thread of its own, and hands what it learns to the
// window by posted messages and a job record read under its lock.
//
// The thread never waits for the window (it only posts), and every wait of the thread is on the
// meter's own end event, so Destroy returns as soon as the call into the interface in progress
// has returned. The end flag belongs to each meter: a temporary meter ending does not stop
// another.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "window/progress_interface.h"
#include "window/progress_meter_interface.h"

namespace zel {

class CProgressMeter : public ProgressMeterInterface {
  public:
    CProgressMeter();
    ~CProgressMeter() override;
    CProgressMeter(const CProgressMeter&) = delete;
    CProgressMeter& operator=(const CProgressMeter&) = delete;

    // After Destroy the meter may be initialised again, for another window: it starts afresh.
    int Initialize(const std::wstring& printerName, const std::wstring& portName) override;
    void Destroy() override;
    int AddPMJob(DWORD jobId, DWORD option) override;
    void CancelJob(DWORD jobId, DWORD reason) override;
    void SetJobCommand(DWORD jobId, JobCommand command) override;
    void SetNoticeWindow(HWND window) override;
    HWND GetNoticeWindow() override;
    void SetAutoClearMask(DWORD mask) override;
    int GetJobCount() override;
    DWORD GetJobIdAt(int index) override;
    void RemoveJobAt(int index) override;
    void RemoveJob(DWORD jobId) override;
    bool GetWaitReason(DWORD* reason) override;
    void ClearWaitReason(DWORD reason) override;
    DWORD GetCurrentJobId() override;
    void GetJobHostInfo(JobHostInfoBlock* block) override;
    bool GetJobStatus(JobProgressRecord* record) override;
    bool IsProgressEnded() override;

    // The interface library Initialize chose and its level (1 default, 2 named by the driver).
    std::wstring InterfaceLibrary();
    int InterfaceLevel();
    // The thread's pause between passes: 1000 ms unless a test shortens it.
    void SetPassPeriod(DWORD milliseconds) { m_passPeriod = milliseconds; }

  private:
    struct ListedJob {
        DWORD jobId;
        DWORD option;
    };
    class Lock;

    static unsigned __stdcall ThreadEntry(void* meter);
    void ProgressMain();
    bool IsJobRemaining();
    void DropJobsAfterLoadFailure();
    bool FindListedJob(DWORD jobId, DWORD* option);
    void RemoveListedJob(DWORD jobId);
    void FollowJob(ProgressInterface& progress, ProgressHandle handle, DWORD progressJob,
                   DWORD spoolerJob);
    int CheckWaitReason(ProgressInterface& progress, ProgressHandle handle, DWORD progressJob,
                        DWORD spoolerJob);
    void ProgressMeterProc(ProgressInterface& progress, ProgressHandle handle, DWORD progressJob,
                           DWORD spoolerJob);
    void ReceiveJobInfo(ProgressInterface& progress, ProgressHandle handle, DWORD progressJob);
    bool ReceiveJobStatus(ProgressInterface& progress, ProgressHandle handle, DWORD progressJob);
    void ReceiveHostInfo(ProgressInterface& progress, ProgressHandle handle, DWORD progressJob);
    int SendJobCommand(ProgressInterface& progress, ProgressHandle handle, DWORD progressJob,
                       DWORD spoolerJob);
    void Acknowledge(ProgressInterface& progress, ProgressHandle handle, DWORD progressJob,
                     DWORD reasons);
    void PostNotice(UINT message, WPARAM wParam, LPARAM lParam);
    // Waits on the end event; true when the meter is to end.
    bool PauseOrEnd(DWORD milliseconds);
    bool Ended() const { return m_ended.load(); }
    void ClearJobState();

    CRITICAL_SECTION m_lock;
    bool m_lockValid = false;
    HANDLE m_endEvent = nullptr;
    std::atomic<bool> m_ended{false};
    std::atomic<DWORD> m_passPeriod{1000};

    // Under the lock.
    bool m_initialized = false;
    HWND m_noticeWindow = nullptr;
    std::vector<ListedJob> m_JobArray;  // in the order of arrival
    JobProgressRecord m_record{};
    bool m_recordFilled = false;
    DWORD m_pendingTarget = 0;
    DWORD m_pendingCommand = 0;
    DWORD m_pendingReason = 0;
    DWORD m_dwWaitReason = 0;
    bool m_threadRunning = false;
    std::wstring m_strPrinter;
    std::wstring m_strPort;
    std::wstring m_interfaceLibrary = kDefaultProgressLibrary;
    int m_interfaceLevel = 1;
    std::wstring m_serviceName;
    DWORD m_dwJobId = 0;  // the progress job the thread follows
    DWORD m_startJobId = 0;
    HANDLE m_thread = nullptr;
    DWORD m_autoClearMask = 0;
    BYTE m_InkSetID[64] = {};
    bool m_debugEnableProgress = false;
};

}  // namespace zel
