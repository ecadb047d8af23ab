// What the status window asks of the print progress meter, which follows the print jobs on a
// thread of its own. The window talks to it only through this interface, so tests can drive
// the window's progress handling with a stand-in.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

// The current job's state as the meter last read it; copied whole into the window.
struct JobProgressRecord {
    DWORD dwJobId = 0;  // the spooler's job ID
    DWORD dwParam = 0;  // progress display wanted (the job's option); 0: the job is not shown
    wchar_t szDocument[64] = {};
    WORD propertyCodes[3] = {};  // a change makes the view refresh its paper texts
    wchar_t paperSource[64] = {};
    wchar_t mediaType[64] = {};
    wchar_t paperSize[64] = {};
    DWORD dwJobStatus = 0;  // 0x10 paused, 0x8 cannot be paused or resumed
    DWORD currentSheet = 0;
    DWORD sheetCount = 0;
    DWORD progressDone = 0;
    DWORD progressTotal = 0;
    DWORD remainingTimeValid = 0;
    DWORD remainingSeconds = 0;
    BYTE hostInfo[34] = {};  // length byte, type byte, 32 data bytes
    DWORD hostInfoValid = 0;
};

// The block GetJobHostInfo fills: the record's host information (length byte, type byte, 32 data
// bytes) and whether the meter could read it.
struct JobHostInfoBlock {
    BYTE bytes[34] = {};
    DWORD valid = 0;
};

// Job commands the meter carries out for the window at its next status read.
enum class JobCommand : DWORD {
    kPause = 1,
    kResume = 2,
    kDelete = 3,
};

// Wait reasons are handled one at a time, in this order, then the lowest other bit.
inline DWORD FirstWaitReason(DWORD pending) {
    static const DWORD kOrder[] = {0x1,  0x4000, 0x8000, 0x40,  0x80, 0x100, 0x20,  0x20000,
                                   0x10, 0x200,  0x8,    0x400, 0x2,  0x4,   0x2000};
    for (DWORD reason : kOrder) {
        if ((pending & reason) != 0) return reason;
    }
    return pending & (~pending + 1);
}

class ProgressMeterInterface {
  public:
    virtual ~ProgressMeterInterface() = default;

    // -1 when the meter cannot work (the window does not open), 0 when already initialised,
    // 1 otherwise.
    virtual int Initialize(const std::wstring& printerName, const std::wstring& portName) = 0;
    // Sets the process-wide end flag when a progress thread exists and waits for it.
    virtual void Destroy() = 0;
    // 0 when the job is listed already, 1 when added (the first job starts the thread).
    virtual int AddPMJob(DWORD jobId, DWORD option) = 0;
    // Pending delete for the job, with the reason the printing side is given.
    virtual void CancelJob(DWORD jobId, DWORD reason) = 0;
    virtual void SetJobCommand(DWORD jobId, JobCommand command) = 0;

    // The window that gets WM_PROGRESSIF_STATUS and WM_PROGRESSIF_WAIT; the wait dialogs take
    // it over while they are open and give it back.
    virtual void SetNoticeWindow(HWND window) = 0;
    virtual HWND GetNoticeWindow() = 0;
    // Wait reasons whose bits are set here are acknowledged without the window.
    virtual void SetAutoClearMask(DWORD mask) = 0;

    virtual int GetJobCount() = 0;
    virtual DWORD GetJobIdAt(int index) = 0;
    virtual void RemoveJobAt(int index) = 0;
    // Removes the listed job with this ID, if it is listed.
    virtual void RemoveJob(DWORD jobId) = 0;

    // The pending wait reason to handle first; false when none.
    virtual bool GetWaitReason(DWORD* reason) = 0;
    virtual void ClearWaitReason(DWORD reason) = 0;

    virtual DWORD GetCurrentJobId() = 0;
    virtual void GetJobHostInfo(JobHostInfoBlock* block) = 0;
    // A copy of the current job's record; false when the meter has none yet.
    virtual bool GetJobStatus(JobProgressRecord* record) = 0;
    // The process-wide end flag: the window's progress handling stops once it is set.
    virtual bool IsProgressEnded() = 0;
};

}  // namespace zel
