/*
 * Follows the print jobs the status window lists through the maker's progress interface on a
 * worker thread, and keeps a copy of the current job's record for the window. The window calls
 * Initialize, which picks the interface library and level, then AddPMJob, which lists a job and
 * starts ProgressMain when no thread runs. The thread loads the interface and opens it for a
 * listed job. For each current job that is listed, it reads host info, waits out wait reasons in
 * CheckWaitReason, then polls status in ProgressMeterProc, posting notices to the window. The job
 * list, record, wait reason and pending command are shared under m_lock; Destroy sets the end flag
 * and event and joins the thread.
 */
#include "window/progress_meter.h"

#include <process.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>

#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/registry_layout.h"
#include "foundation/registry_redirect.h"
#include "foundation/spooler_info.h"
#include "foundation/trace.h"
#include "window/status_window_messages.h"

namespace zel {
namespace {

constexpr DWORD kNoticeJobInfoBit = 0x2000;  // info 203: the window is told by WM_USERJOBINFO
constexpr DWORD kWaitAcknowledgeBit = 0x80000000;
constexpr DWORD kWaitInkSet = 0x8;
// Bits a window clears without the printing side being told.
constexpr DWORD kWaitNotAcknowledged = 0x20 | 0x20000;
constexpr DWORD kJobPaused = 0x10;
constexpr DWORD kJobFixed = 0x8;  // can be neither paused nor resumed
constexpr DWORD kShortPause = 10;
// This is the largest length byte ReceiveHostInfo accepts: its block holds a length byte and one
// more byte before the 32 data bytes.
constexpr BYTE kHostDataBytes = 32;

constexpr wchar_t kDriverSection[] = L"User Mode Printer Driver Information";

// A text of the interface: 63 characters at most and a zero, whatever the interface wrote.
void CopyInterfaceText(const wchar_t* from, wchar_t (&to)[64]) {
    // At most 63 characters are copied, stopping at the first zero. For example, an 80-character
    // text keeps its first 63, and index 63 becomes zero.
    size_t length = 0;
    while (length < 63 && from[length] != L'\0') ++length;
    std::memcpy(to, from, length * sizeof(wchar_t));
    std::fill(to + length, to + 64, L'\0');
}

// The driver's value: its install data first, then its data file.
std::wstring DriverSetting(const std::wstring& printerName, const std::wstring& driverName,
                           const std::wstring& dataFile, const wchar_t* installValue,
                           const wchar_t* dataFileKey) {
    std::wstring value;
    // The install data in the driver's registry key is read first; an empty driver name skips it.
    if (!driverName.empty()) {
        value = GetPrivateRegString(printerName, ZelDriverKey(driverName), installValue);
    }
    if (value.empty() && !dataFile.empty()) {
        wchar_t text[MAX_PATH] = {};
        // With an empty default, a missing key leaves the text empty. Longer values are cut to
        // MAX_PATH-1 characters.
        GetPrivateProfileStringW(kDriverSection, dataFileKey, L"", text, MAX_PATH,
                                 dataFile.c_str());
        value = text;
    }
    return value;
}

// An interface text read into a 130-byte buffer (65 characters) that is zero before the call.
struct InterfaceText {
    wchar_t units[65] = {};
    bool read = false;
};

InterfaceText ReadText(ProgressInterface& progress, ProgressHandle handle, DWORD progressJob,
                       DWORD info) {
    InterfaceText text;
    DWORD returned = 0;
    // The 130 bytes fill all 65 units. The last unit is forced to zero afterwards, so the text
    // ends even when the interface filled the whole buffer.
    text.read = progress.GetJobInfo(handle, progressJob, info, text.units, 130, &returned);
    text.units[64] = L'\0';
    return text;
}

// The job's papers: the three property codes (info 21) and, when they were read, the texts of
// paper source, media type and paper size.
struct InterfacePaper {
    bool read = false;
    WORD codes[3] = {};
    InterfaceText source;
    InterfaceText media;
    InterfaceText size;
};

InterfacePaper ReadPaper(ProgressInterface& progress, ProgressHandle handle, DWORD progressJob) {
    InterfacePaper paper;
    DWORD returned = 0;
    // The three codes are 6 bytes.
    paper.read = progress.GetJobInfo(handle, progressJob, kJobInfoPropertyCodes, paper.codes,
                                     sizeof(paper.codes), &returned);
    // The three texts are asked for only when the codes were read.
    if (paper.read) {
        paper.source = ReadText(progress, handle, progressJob, kJobInfoPaperSource);
        paper.media = ReadText(progress, handle, progressJob, kJobInfoMediaType);
        paper.size = ReadText(progress, handle, progressJob, kJobInfoPaperSize);
    }
    return paper;
}

// Into the record, under the meter's lock; papers not read leave no property codes.
void StorePaper(const InterfacePaper& paper, JobProgressRecord* record) {
    // When papers are read, the codes and texts are copied. When they are not, only the codes are
    // zeroed, and texts stored earlier remain.
    if (paper.read) {
        std::memcpy(record->propertyCodes, paper.codes, sizeof(paper.codes));
        CopyInterfaceText(paper.source.units, record->paperSource);
        CopyInterfaceText(paper.media.units, record->mediaType);
        CopyInterfaceText(paper.size.units, record->paperSize);
    } else {
        std::fill(record->propertyCodes, record->propertyCodes + 3, WORD{0});
    }
}

bool ReadValues(ProgressInterface& progress, ProgressHandle handle, DWORD progressJob, DWORD info,
                DWORD* values, DWORD count) {
    // The values are zeroed before the call, so an unanswered value reads 0. The buffer size is in
    // bytes: count × 4.
    std::fill(values, values + count, 0u);
    DWORD returned = 0;
    return progress.GetJobInfo(handle, progressJob, info, values, count * sizeof(DWORD), &returned);
}

}  // namespace

class CProgressMeter::Lock {
  public:
    // The section is entered on construction and left on destruction, so every return inside a
    // Lock scope leaves it.
    explicit Lock(CProgressMeter& meter) : m_section(&meter.m_lock) {
        EnterCriticalSection(m_section);
    }
    ~Lock() { LeaveCriticalSection(m_section); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    CRITICAL_SECTION* m_section;
};

CProgressMeter::CProgressMeter() {
    // Most methods return early while m_lockValid is false.
    m_lockValid = InitializeCriticalSectionAndSpinCount(&m_lock, 0) != FALSE;
    // The event is manual-reset. Once Destroy sets it, every PauseOrEnd wait returns at once until
    // Initialize resets it.
    m_endEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

CProgressMeter::~CProgressMeter() {
    if (m_lockValid) {
        Destroy();
        DeleteCriticalSection(&m_lock);
    }
    if (m_endEvent != nullptr) CloseHandle(m_endEvent);
}

int CProgressMeter::Initialize(const std::wstring& printerName, const std::wstring& portName) {
    TraceScope scope(L"CProgressMeter::Initialize");
    // The method returns -1 when the lock or event is missing, 0 when already initialized, and 1
    // after a fresh setup.
    if (!m_lockValid || m_endEvent == nullptr) return -1;
    {
        Lock lock(*this);
        // The lock is released here so the registry and file reads below run without it; it is
        // taken again before the results are stored.
        if (m_initialized) return 0;
    }
    std::wstring library;
    // Level 2 holds when the driver names a library; only the built-in default uses level 1.
    int level = 2;
    const std::wstring driverName = GetPrinterDriverName(printerName);
    if (!driverName.empty()) {
        library = GetPrivateRegString(printerName, ZelDriverKey(driverName), L"ProgressDllName");
        TraceWrite(scope, L"ProgressDllName(from driver key) = %ls\n", library.c_str());
    }
    std::wstring dataFile;
    if (const auto driver = ReadPrinterDriverInfo(printerName)) dataFile = driver->dataFile;
    if (library.empty() && !dataFile.empty()) {
        TraceWrite(scope, L"VIF path = %ls\n", dataFile.c_str());
        // An empty driver name sends DriverSetting straight to the data file, because the driver
        // key was read just above.
        library = DriverSetting(printerName, std::wstring(), dataFile, L"", L"ProgressMeterI");
        TraceWrite(scope, L"ProgressDllName(from vif) = %ls\n", library.c_str());
    }
    if (library.empty()) {
        TraceWrite(scope, L"I/F name not found\n");
        library = kDefaultProgressLibrary;
        level = 1;
    }
    TraceWrite(scope, L"I/F level = %d\n", level);
    // The service name is looked up under the same value name in both the driver key and the data
    // file.
    const std::wstring service = DriverSetting(printerName, driverName, dataFile,
                                               L"ZELSRV_INTERNALNAME", L"ZELSRV_INTERNALNAME");
    // A nonzero debug value makes IsJobRemaining skip its spooler check.
    const bool debug =
        MachineKeyReader(layout::kMachineDebugKey).QueryDword(layout::kEnableProgress) != 0;

    Lock lock(*this);
    m_strPrinter = printerName;
    m_strPort = portName;
    m_interfaceLibrary = library;
    m_interfaceLevel = level;
    m_serviceName = service;
    m_debugEnableProgress = debug;
    // A fresh start, also for a meter that served an earlier window.
    m_JobArray.clear();
    ClearJobState();
    m_dwWaitReason = 0;
    m_dwJobId = 0;
    m_ended = false;
    // The event is reset so a meter that was destroyed earlier can pause again.
    ResetEvent(m_endEvent);
    m_initialized = true;
    return 1;
}

// The record and the pending command are cleared together; the job list and wait reason are not.
void CProgressMeter::ClearJobState() {
    m_record = JobProgressRecord{};
    m_recordFilled = false;
    m_pendingTarget = 0;
    m_pendingCommand = 0;
    m_pendingReason = 0;
}

void CProgressMeter::Destroy() {
    TraceScope scope(L"CProgressMeter::Destroy");
    if (!m_lockValid) return;
    HANDLE thread = nullptr;
    {
        Lock lock(*this);
        // The handle is taken and the end flags are set under the lock. The thread's loops see
        // Ended() and stop.
        thread = m_thread;
        m_thread = nullptr;
        m_initialized = false;
        m_ended = true;
    }
    // The event is set after the lock is released and wakes any PauseOrEnd wait at once.
    if (m_endEvent != nullptr) SetEvent(m_endEvent);
    if (thread == nullptr) return;
    // The thread only posts to the window and waits on the end event: it ends once the call
    // into the interface in progress has returned.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    Lock lock(*this);
    // m_threadRunning is cleared only after the join, so AddPMJob cannot see a stale running
    // thread.
    m_threadRunning = false;
}

// The method returns 0 for an id that is already listed or an invalid lock. It returns 1 once the
// job is listed, even if no thread could be started.
int CProgressMeter::AddPMJob(DWORD jobId, DWORD option) {
    TraceScope scope(L"CProgressMeter::AddPMJob");
    if (!m_lockValid) return 0;
    Lock lock(*this);
    for (const ListedJob& job : m_JobArray) {
        if (job.jobId == jobId) return 0;
    }
    m_JobArray.push_back({jobId, option});
    // A thread is started whenever none runs, also when jobs are listed already.
    if (!m_threadRunning && !Ended()) {
        if (m_thread != nullptr) {
            // It has decided to end and takes the lock no more.
            TraceWrite(scope, L"enter : WaitForSingleObject[1]\n");
            WaitForSingleObject(m_thread, INFINITE);
            CloseHandle(m_thread);
            m_thread = nullptr;
        }
        // The thread reads the start job id when it loads the interface, to decide between remote
        // and local progress.
        m_startJobId = jobId;
        const uintptr_t thread = _beginthreadex(nullptr, 0, &ThreadEntry, this, 0, nullptr);
        // If _beginthreadex fails, m_threadRunning stays false; the job stays listed and the next
        // AddPMJob tries again.
        if (thread != 0) {
            m_thread = reinterpret_cast<HANDLE>(thread);
            m_threadRunning = true;
        }
    }
    return 1;
}

void CProgressMeter::CancelJob(DWORD jobId, DWORD reason) {
    if (!m_lockValid) return;
    Lock lock(*this);
    // There is one pending slot, so the last CancelJob or SetJobCommand wins. SendJobCommand takes
    // the slot on the thread's next pass.
    m_pendingTarget = jobId;
    m_pendingCommand = static_cast<DWORD>(JobCommand::kDelete);
    m_pendingReason = reason;
}

void CProgressMeter::SetJobCommand(DWORD jobId, JobCommand command) {
    if (!m_lockValid) return;
    Lock lock(*this);
    m_pendingTarget = jobId;
    m_pendingCommand = static_cast<DWORD>(command);
    // Commands other than a cancel carry no reason.
    m_pendingReason = 0;
}

void CProgressMeter::SetNoticeWindow(HWND window) {
    if (!m_lockValid) return;
    Lock lock(*this);
    m_noticeWindow = window;
}

HWND CProgressMeter::GetNoticeWindow() {
    if (!m_lockValid) return nullptr;
    Lock lock(*this);
    return m_noticeWindow;
}

void CProgressMeter::SetAutoClearMask(DWORD mask) {
    if (!m_lockValid) return;
    Lock lock(*this);
    m_autoClearMask = mask;
}

int CProgressMeter::GetJobCount() {
    if (!m_lockValid) return 0;
    Lock lock(*this);
    return static_cast<int>(m_JobArray.size());
}

DWORD CProgressMeter::GetJobIdAt(int index) {
    if (!m_lockValid) return 0;
    Lock lock(*this);
    // An index out of range answers 0; RemoveJobAt ignores one.
    if (index < 0 || static_cast<size_t>(index) >= m_JobArray.size()) return 0;
    return m_JobArray[static_cast<size_t>(index)].jobId;
}

void CProgressMeter::RemoveJobAt(int index) {
    if (!m_lockValid) return;
    Lock lock(*this);
    if (index < 0 || static_cast<size_t>(index) >= m_JobArray.size()) return;
    m_JobArray.erase(m_JobArray.begin() + index);
}

void CProgressMeter::RemoveJob(DWORD jobId) {
    if (!m_lockValid) return;
    Lock lock(*this);
    // Only the first match is removed; AddPMJob never lists an id twice.
    for (auto job = m_JobArray.begin(); job != m_JobArray.end(); ++job) {
        if (job->jobId == jobId) {
            m_JobArray.erase(job);
            return;
        }
    }
}

bool CProgressMeter::GetWaitReason(DWORD* reason) {
    if (!m_lockValid || reason == nullptr) return false;
    Lock lock(*this);
    // With no wait reason, the method answers false and leaves *reason untouched.
    if (m_dwWaitReason == 0) return false;
    *reason = FirstWaitReason(m_dwWaitReason);
    return true;
}

void CProgressMeter::ClearWaitReason(DWORD reason) {
    if (!m_lockValid) return;
    Lock lock(*this);
    // The bits the window clears here are seen by CheckWaitReason's loop. Those outside
    // kWaitNotAcknowledged are then acknowledged to the interface.
    m_dwWaitReason &= ~reason;
}

DWORD CProgressMeter::GetCurrentJobId() {
    if (!m_lockValid) return 0;
    Lock lock(*this);
    return m_dwJobId;
}

void CProgressMeter::GetJobHostInfo(JobHostInfoBlock* block) {
    if (block == nullptr) return;
    *block = JobHostInfoBlock{};
    if (!m_lockValid) return;
    Lock lock(*this);
    std::memcpy(block->bytes, m_record.hostInfo, sizeof(m_record.hostInfo));
    block->valid = m_record.hostInfoValid;
}

bool CProgressMeter::GetJobStatus(JobProgressRecord* record) {
    if (!m_lockValid || record == nullptr) return false;
    Lock lock(*this);
    // The method answers false until ReceiveJobStatus fills the record; ProgressMeterProc and
    // ClearJobState make it false again.
    if (!m_recordFilled) return false;
    *record = m_record;
    return true;
}

bool CProgressMeter::IsProgressEnded() { return Ended(); }

std::wstring CProgressMeter::InterfaceLibrary() {
    Lock lock(*this);
    return m_interfaceLibrary;
}

int CProgressMeter::InterfaceLevel() {
    Lock lock(*this);
    return m_interfaceLevel;
}

unsigned __stdcall CProgressMeter::ThreadEntry(void* meter) {
    static_cast<CProgressMeter*>(meter)->ProgressMain();
    return 0;
}

bool CProgressMeter::PauseOrEnd(DWORD milliseconds) {
    if (Ended()) return true;
    // The wait lasts at most the given milliseconds, or less when Destroy sets the event. For
    // example, PauseOrEnd(10) returns false after 10 ms unless the meter ended meanwhile.
    WaitForSingleObject(m_endEvent, milliseconds);
    return Ended();
}

void CProgressMeter::PostNotice(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = nullptr;
    {
        Lock lock(*this);
        // The window is read under the lock, but the post happens after the lock is released.
        window = m_noticeWindow;
    }
    // Posted, never sent: the window may be waiting for this thread to end.
    if (window != nullptr && IsWindow(window)) PostMessageW(window, message, wParam, lParam);
}

void CProgressMeter::ProgressMain() {
    TraceScope scope(L"CProgressMeter::ProgressMain");
    ProgressLoadRequest request;
    std::wstring port;
    DWORD level = 1;
    {
        Lock lock(*this);
        request.library = m_interfaceLibrary;
        request.printerName = m_strPrinter;
        request.startJobId = m_startJobId;
        request.serviceName = m_serviceName;
        port = m_strPort;
        level = static_cast<DWORD>(m_interfaceLevel);
    }
    TraceWrite(scope,
               L"enter : KVMA_Load : ProgressIFName = %ls, PrinterName = %ls, StartWinJobID = "
               L"0x%08x, ServiceName = %ls\n",
               request.library.c_str(), request.printerName.c_str(),
               static_cast<unsigned>(request.startJobId), request.serviceName.c_str());
    std::unique_ptr<ProgressInterface> progress = LoadProgressInterface(request);
    // If a level-2 library fails to load, the thread retries once with the default library at
    // level 1.
    if (!progress && level == 2) {
        request.library = kDefaultProgressLibrary;
        level = 1;
        progress = LoadProgressInterface(request);
    }
    if (!progress) {
        TraceWrite(scope, L"*** Error *** : KVMA_Load : hEpmaInst == NULL\n");
        DropJobsAfterLoadFailure();
        return;
    }

    while (IsJobRemaining() && !Ended()) {
        std::vector<DWORD> jobs;
        {
            Lock lock(*this);
            for (const ListedJob& job : m_JobArray) jobs.push_back(job.jobId);
        }
        ProgressHandle handle = 0;
        // Listed jobs are tried in order, and the first one that opens wins. The interface may
        // write into the copy, but the list stays unchanged.
        for (DWORD jobId : jobs) {
            DWORD opened = jobId;
            handle = progress->Open(request.printerName, port, level, &opened);
            if (handle != 0) break;
        }
        if (handle != 0) {
            TraceWrite(scope, L"exit : KVMA_Open : m_hProgMeterIF = 0x%x\n",
                       static_cast<unsigned>(handle));
            // Also while another application's job prints, the end flag is looked at each pass.
            while (!Ended() && progress->Test(handle)) {
                const DWORD progressJob = progress->GetCurrentJob(handle);
                {
                    Lock lock(*this);
                    // The current job id is published for GetCurrentJobId, even for another
                    // application's job.
                    m_dwJobId = progressJob;
                }
                DWORD spoolerJob = 0;
                // A current job whose spooler id cannot be read is skipped on this pass.
                if (ReadValues(*progress, handle, progressJob, kJobInfoSpoolerJobId, &spoolerJob,
                               1)) {
                    FollowJob(*progress, handle, progressJob, spoolerJob);
                } else {
                    TraceWrite(scope, L"*** Error *** : KVMA_GetJobInfo\n");
                }
                if (PauseOrEnd(m_passPeriod)) break;
            }
            {
                // After the open ends, the record and pending command are cleared so the window
                // sees no stale job.
                Lock lock(*this);
                ClearJobState();
                m_dwJobId = 0;
            }
            progress->Close(handle);
        } else {
            TraceWrite(scope, L"*** Error *** : KVMA_Open : m_hProgMeterIF == NULL\n");
        }
        if (PauseOrEnd(m_passPeriod)) break;
    }
    progress.reset();  // KVMA_Free
}

void CProgressMeter::FollowJob(ProgressInterface& progress, ProgressHandle handle,
                               DWORD progressJob, DWORD spoolerJob) {
    DWORD option = 0;
    if (!FindListedJob(spoolerJob, &option)) return;  // another application's job
    {
        Lock lock(*this);
        // A fresh record starts for each listed job. dwParam carries the listed option, which
        // CProgressInfo::HasRecord treats as "display on" when nonzero.
        m_record = JobProgressRecord{};
        m_record.dwJobId = spoolerJob;
        m_record.dwParam = option;
    }
    ReceiveHostInfo(progress, handle, progressJob);
    DWORD reasons = 0;
    // The wait reasons are read here only to notify the window; CheckWaitReason reads them again.
    if (ReadValues(progress, handle, progressJob, kJobInfoWaitReason, &reasons, 1) &&
        (reasons & kNoticeJobInfoBit) != 0) {
        PostNotice(WM_USERJOBINFO, 0, 0);
    }
    // The method answers 1 once the waits are cleared. On 0 (the job is gone or the meter ended),
    // progress is skipped, but the job is still finished off below.
    if (CheckWaitReason(progress, handle, progressJob, spoolerJob) == 1) {
        ProgressMeterProc(progress, handle, progressJob, spoolerJob);
    }
    // After Destroy, no notice is posted and the list is not changed.
    if (Ended()) return;
    PostNotice(WM_PROGRESSIF_STATUS, kProgressFromThread, static_cast<LPARAM>(spoolerJob));
    // The finished job leaves the list, so IsJobRemaining may end the outer loop.
    RemoveListedJob(spoolerJob);
    Lock lock(*this);
    m_dwJobId = 0;
}

bool CProgressMeter::IsJobRemaining() {
    TraceScope scope(L"CProgressMeter::IsJobRemaining");
    Lock lock(*this);
    // The spooler check is skipped in debug mode and for an empty list.
    if (!m_debugEnableProgress && !m_JobArray.empty()) {
        HANDLE printer = nullptr;
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
        // If the printer cannot be opened, the list is kept as it is.
        if (OpenPrinterW(const_cast<LPWSTR>(m_strPrinter.c_str()), &printer, &defaults)) {
            // i advances only when a job is kept, because erase shifts the next job into place i.
            for (size_t i = 0; i < m_JobArray.size();) {
                BYTE probe[1] = {};
                DWORD needed = 0;
                SetLastError(ERROR_SUCCESS);
                const BOOL answered =
                    GetJobW(printer, m_JobArray[i].jobId, 1, probe, sizeof(probe), &needed);
                const DWORD error = GetLastError();
                // A job the spooler still has fails the 1-byte probe with needed above 0 and is
                // kept. A job the spooler no longer has gives needed 0 or ERROR_INVALID_PARAMETER
                // and is dropped.
                if (!answered && (needed == 0 || error == ERROR_INVALID_PARAMETER)) {
                    m_JobArray.erase(m_JobArray.begin() + static_cast<ptrdiff_t>(i));
                } else {
                    ++i;
                }
            }
            ClosePrinter(printer);
        }
    }
    // m_threadRunning follows the list; once it is false, AddPMJob starts a new thread for the
    // next job.
    m_threadRunning = !m_JobArray.empty();
    if (!m_threadRunning) TraceWrite(scope, L"size of m_JobArray = 0\n");
    return m_threadRunning;
}

void CProgressMeter::DropJobsAfterLoadFailure() {
    TraceScope scope(L"CProgressMeter::DeleteOldestJob");
    // Without an interface no listed job can be followed: none is kept, so the window does not
    // wait for them and the next job starts a thread again.
    Lock lock(*this);
    TraceWrite(scope, L"Delete Oldest Job\n");
    m_JobArray.clear();
    m_threadRunning = false;
}

bool CProgressMeter::FindListedJob(DWORD jobId, DWORD* option) {
    Lock lock(*this);
    for (const ListedJob& job : m_JobArray) {
        if (job.jobId == jobId) {
            *option = job.option;
            return true;
        }
    }
    return false;
}

void CProgressMeter::RemoveListedJob(DWORD jobId) {
    Lock lock(*this);
    // Every entry with the id is removed.
    m_JobArray.erase(std::remove_if(m_JobArray.begin(), m_JobArray.end(),
                                    [&](const ListedJob& job) { return job.jobId == jobId; }),
                     m_JobArray.end());
}

void CProgressMeter::Acknowledge(ProgressInterface& progress, ProgressHandle handle,
                                 DWORD progressJob, DWORD reasons) {
    // The reasons are passed through a local copy because SetJobInfo takes a pointer; its answer
    // is ignored.
    DWORD value = reasons;
    progress.SetJobInfo(handle, progressJob, kJobInfoWaitReason, &value);
}

int CProgressMeter::CheckWaitReason(ProgressInterface& progress, ProgressHandle handle,
                                    DWORD progressJob, DWORD spoolerJob) {
    TraceScope scope(L"CProgressMeter::CheckWaitReason");
    DWORD reasons = 0;
    if (!ReadValues(progress, handle, progressJob, kJobInfoWaitReason, &reasons, 1)) {
        TraceWrite(scope, L"WaitReason Not Found\n");
        reasons = 0;
    }
    // The acknowledge bit is answered at once and never reaches the window.
    if ((reasons & kWaitAcknowledgeBit) != 0) {
        reasons &= ~kWaitAcknowledgeBit;
        Acknowledge(progress, handle, progressJob, kWaitAcknowledgeBit);
    }
    DWORD autoClear = 0;
    {
        Lock lock(*this);
        // Auto-clear example: reasons 0x28 with mask 0x20 acknowledge 0x20, and 0x8 remains for
        // the window.
        autoClear = reasons & m_autoClearMask;
    }
    if (autoClear != 0) {
        TraceWrite(scope, L"AutoClear : dwAutoClearFlag = 0x%08x\n",
                   static_cast<unsigned>(autoClear));
        Acknowledge(progress, handle, progressJob, autoClear);
        reasons &= ~autoClear;
    }
    // When the ink set is read, its 64 bytes are stored and the reason stays for the window. When
    // it cannot be read, the reason is acknowledged and dropped.
    if ((reasons & kWaitInkSet) != 0) {
        TraceWrite(scope, L"Get Inkset data\n");
        BYTE inkSet[64] = {};
        DWORD returned = 0;
        if (progress.GetJobInfo(handle, progressJob, kJobInfoInkSet, inkSet, sizeof(inkSet),
                                &returned)) {
            Lock lock(*this);
            std::memcpy(m_InkSetID, inkSet, sizeof(inkSet));
        } else {
            Acknowledge(progress, handle, progressJob, kWaitInkSet);
            reasons &= ~kWaitInkSet;
        }
    }
    if (reasons != 0) {
        DWORD remembered = reasons;
        {
            Lock lock(*this);
            // The remaining reasons are published for GetWaitReason before the window is told.
            m_dwWaitReason = reasons;
        }
        PostNotice(WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(spoolerJob));
        while (remembered != 0) {
            // A job the interface no longer knows ends the wait with 0, and the reasons are
            // cleared.
            if (!progress.TestJob(handle, progressJob)) {
                TraceWrite(scope, L"*** Error *** : KVMA_TestJob\n");
                Lock lock(*this);
                m_dwWaitReason = 0;
                return 0;
            }
            if (PauseOrEnd(m_passPeriod)) {
                Lock lock(*this);
                m_dwWaitReason = 0;
                return 0;
            }
            bool commandPending = false;
            {
                Lock lock(*this);
                commandPending = m_pendingCommand != 0;
            }
            // A command sent during a wait does not count as acknowledging anything; the loop
            // tests the job again.
            if (commandPending) {
                TraceWrite(scope, L"Nettle notify command flag on\n");
                SendJobCommand(progress, handle, progressJob, spoolerJob);
                continue;
            }
            TraceWrite(scope, L"Nettle notify command flag off\n");
            DWORD current = 0;
            {
                Lock lock(*this);
                current = m_dwWaitReason;
            }
            // Example: remembered 0x20008, window cleared all, current 0. Then 0x8 is
            // acknowledged, while 0x20000 is cleared without telling the interface.
            const DWORD cleared = remembered & ~current & ~kWaitNotAcknowledged;
            if (cleared != 0) Acknowledge(progress, handle, progressJob, cleared);
            TraceWrite(scope, L"Remainder WaitReason : dwRemainsReason = 0x%08x\n",
                       static_cast<unsigned>(current));
            // The loop ends when the window has cleared every reason.
            remembered = current;
        }
        TraceWrite(scope, L"Complete : CheckWaitReason\n");
    }
    // The method answers 1 after all reasons are cleared, or when there were none.
    Lock lock(*this);
    m_dwWaitReason = 0;
    return 1;
}

void CProgressMeter::ProgressMeterProc(ProgressInterface& progress, ProgressHandle handle,
                                       DWORD progressJob, DWORD spoolerJob) {
    TraceScope scope(L"CProgressMeter::ProgressMeterProc");
    // StartProgress and EndProgress pair around the polling loop, and EndProgress runs also when
    // the meter ends.
    progress.StartProgress(handle, progressJob);
    ReceiveJobInfo(progress, handle, progressJob);
    while (!Ended() && progress.TestJob(handle, progressJob)) {
        ReceiveHostInfo(progress, handle, progressJob);
        // A wait that ended with 0 skips this pass without a pause; the loop condition then checks
        // Ended and TestJob.
        if (CheckWaitReason(progress, handle, progressJob, spoolerJob) != 1) continue;
        // The short pause follows a pass whose status could not be read or whose command was
        // refused; otherwise m_passPeriod is used.
        DWORD pause = kShortPause;
        if (ReceiveJobStatus(progress, handle, progressJob)) {
            PostNotice(WM_PROGRESSIF_STATUS, kProgressFromThread, static_cast<LPARAM>(spoolerJob));
            // SendJobCommand answers 1 when nothing was pending or the command was sent, and 0
            // when it was refused or failed.
            if (SendJobCommand(progress, handle, progressJob, spoolerJob) != 0) {
                pause = m_passPeriod;
            }
        } else {
            TraceWrite(scope, L"error ReceiveJobStatus\n");
        }
        if (PauseOrEnd(pause)) break;
    }
    progress.EndProgress(handle, progressJob);
    Lock lock(*this);
    // The record is marked empty, so GetJobStatus answers false until the next job.
    m_recordFilled = false;
}

void CProgressMeter::ReceiveJobInfo(ProgressInterface& progress, ProgressHandle handle,
                                    DWORD progressJob) {
    TraceScope scope(L"CProgressMeter::ReceiveJobInfo");
    const InterfaceText document = ReadText(progress, handle, progressJob, kJobInfoDocument);
    const InterfacePaper paper = ReadPaper(progress, handle, progressJob);
    if (paper.read) {
        TraceWrite(scope, L"PaperSource = %ls\n", paper.source.units);
        TraceWrite(scope, L"MediaType = %ls\n", paper.media.units);
        TraceWrite(scope, L"PaperSize = %ls\n", paper.size.units);
    }
    Lock lock(*this);
    CopyInterfaceText(document.units, m_record.szDocument);
    StorePaper(paper, &m_record);
}

bool CProgressMeter::ReceiveJobStatus(ProgressInterface& progress, ProgressHandle handle,
                                      DWORD progressJob) {
    TraceScope scope(L"CProgressMeter::ReceiveJobStatus");
    bool haveDocument = false;
    {
        Lock lock(*this);
        // The document name is asked for only until one is stored.
        haveDocument = m_record.szDocument[0] != L'\0';
    }
    InterfaceText document;
    if (!haveDocument) document = ReadText(progress, handle, progressJob, kJobInfoDocument);
    const InterfacePaper paper = ReadPaper(progress, handle, progressJob);
    DWORD sheets[2] = {};
    DWORD done[2] = {};
    DWORD remaining = 0;
    DWORD status = 0;
    // sheets holds the current sheet and the count; done holds progress done and the total.
    const bool sheetsRead = ReadValues(progress, handle, progressJob, kJobInfoSheets, sheets, 2);
    const bool progressRead = ReadValues(progress, handle, progressJob, kJobInfoProgress, done, 2);
    const bool remainingRead =
        ReadValues(progress, handle, progressJob, kJobInfoRemaining, &remaining, 1);
    const bool statusRead =
        ReadValues(progress, handle, progressJob, kJobInfoJobStatus, &status, 1);
    if (!sheetsRead) TraceWrite(scope, L"error KVM_JOBINFO_SHEETS\n");
    if (!progressRead) TraceWrite(scope, L"error KVM_JOBINFO_PROGRESS\n");
    if (!statusRead) TraceWrite(scope, L"error KVM_JOBINFO_JOBSTATUS\n");
    // If any of these three reads fails, the record stays unchanged; the remaining time alone is
    // optional.
    if (!sheetsRead || !progressRead || !statusRead) return false;

    Lock lock(*this);
    if (document.read) CopyInterfaceText(document.units, m_record.szDocument);
    // Papers not answered this time keep what was shown.
    if (paper.read) StorePaper(paper, &m_record);
    m_record.dwJobStatus = status;
    m_record.currentSheet = sheets[0];
    m_record.sheetCount = sheets[1];
    m_record.progressDone = done[0];
    m_record.progressTotal = done[1];
    m_record.remainingTimeValid = remainingRead ? 1 : 0;
    // An unread remaining time is stored as invalid with 0 seconds.
    m_record.remainingSeconds = remainingRead ? remaining : 0;
    m_recordFilled = true;
    return true;
}

void CProgressMeter::ReceiveHostInfo(ProgressInterface& progress, ProgressHandle handle,
                                     DWORD progressJob) {
    TraceScope scope(L"CProgressMeter::ReceiveHostInfo");
    // The 34 bytes are a length byte, one byte, and 32 data bytes.
    BYTE block[34] = {};
    DWORD returned = 0;
    const bool read =
        progress.GetJobInfo(handle, progressJob, kJobInfoHostInfo, block, sizeof(block), &returned);
    // The length byte is the interface's word: never more than the 32 data bytes that exist.
    block[0] = std::min(block[0], kHostDataBytes);
    TraceWrite(scope, L"Get HostInfo result = %d\n", read ? 1 : 0);
    TraceWrite(scope, L"Host infomation m1 = %#x\n", static_cast<unsigned>(block[1]));
    TraceWrite(scope, L"Host infomation Length = %#x\n", static_cast<unsigned>(block[0]));
    TraceDump(scope, block + 2, block[0], L"Host information");
    Lock lock(*this);
    // The whole block is stored even when it was not read (then it is all zeros), with the valid
    // flag 0.
    std::memcpy(m_record.hostInfo, block, sizeof(block));
    m_record.hostInfoValid = read ? 1 : 0;
}

int CProgressMeter::SendJobCommand(ProgressInterface& progress, ProgressHandle handle,
                                   DWORD progressJob, DWORD spoolerJob) {
    TraceScope scope(L"CProgressMeter::SendJobCommand");
    DWORD target = 0;
    DWORD command = 0;
    DWORD reason = 0;
    {
        Lock lock(*this);
        // The slot is taken and emptied under one lock, so each command is sent at most once.
        target = m_pendingTarget;
        command = m_pendingCommand;
        reason = m_pendingReason;
        m_pendingTarget = 0;
        m_pendingCommand = 0;
        m_pendingReason = 0;
    }
    // With nothing pending, the method answers 1.
    if (command == 0) return 1;
    if (target != 0 && target != spoolerJob) return 1;  // meant for another job: dropped
    DWORD value = command;
    switch (command) {
        case 1:
        case 2: {
            DWORD status = 0;
            // If the status cannot be read, the command is not sent.
            if (!ReadValues(progress, handle, progressJob, kJobInfoJobStatus, &status, 1)) {
                return 0;
            }
            const bool paused = (status & kJobPaused) != 0;
            // The job fixed bit refuses both commands. Command 1 is refused while the paused bit
            // is set, and command 2 while it is clear.
            if ((status & kJobFixed) != 0 || (command == 1 ? paused : !paused)) return 0;
            return progress.SetJobInfo(handle, progressJob, kJobInfoCommand, &value) ? 1 : 0;
        }
        case 3: {
            DWORD delReason = reason;
            const bool sent =
                progress.SetJobInfo(handle, progressJob, kJobInfoDelReason, &delReason);
            TraceWrite(scope, L"exit : KVMA_SetJobInfo(KVM_JOBINFO_DELREASON) : Result %ls\n",
                       sent ? L"TRUE" : L"FALSE");
            return progress.SetJobInfo(handle, progressJob, kJobInfoCommand, &value) ? 1 : 0;
        }
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return progress.SetJobInfo(handle, progressJob, kJobInfoCommand, &value) ? 1 : 0;
        // Any other value sends nothing and answers 1.
        default: return 1;
    }
}

}  // namespace zel
