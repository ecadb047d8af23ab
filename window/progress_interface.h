// The maker's progress interface (the KVMA_ operations) as the progress meter uses it: one loaded
// instance, local (a library bound by ordinal) or, for jobs despooled on a print server, remote.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace zel {

// Job information codes.
constexpr DWORD kJobInfoSpoolerJobId = 3;
constexpr DWORD kJobInfoHostInfo = 4;
constexpr DWORD kJobInfoPropertyCodes = 21;
constexpr DWORD kJobInfoInkSet = 22;
constexpr DWORD kJobInfoDocument = 23;
constexpr DWORD kJobInfoPaperSource = 24;
constexpr DWORD kJobInfoMediaType = 25;
constexpr DWORD kJobInfoPaperSize = 26;
constexpr DWORD kJobInfoJobStatus = 101;   // KVM_JOBINFO_JOBSTATUS
constexpr DWORD kJobInfoSheets = 102;      // KVM_JOBINFO_SHEETS
constexpr DWORD kJobInfoProgress = 103;    // KVM_JOBINFO_PROGRESS
constexpr DWORD kJobInfoRemaining = 104;   // remaining seconds
constexpr DWORD kJobInfoCommand = 201;     // KVM_JOBINFO_COMMAND
constexpr DWORD kJobInfoDelReason = 202;   // KVM_JOBINFO_DELREASON
constexpr DWORD kJobInfoWaitReason = 203;  // get: pending; set: acknowledged

// The library a driver does not name, loaded at level 1.
constexpr wchar_t kDefaultProgressLibrary[] = L"kvpgi10.dll";

using ProgressHandle = uintptr_t;

// One loaded instance; freeing it is KVMA_Free. Calls answer 0 / false when the interface
// faults.
class ProgressInterface {
  public:
    virtual ~ProgressInterface() = default;
    virtual ProgressHandle Open(const std::wstring& printerName, const std::wstring& portName,
                                DWORD level, DWORD* jobId) = 0;
    virtual void Close(ProgressHandle handle) = 0;
    virtual bool Test(ProgressHandle handle) = 0;
    virtual DWORD GetCurrentJob(ProgressHandle handle) = 0;
    virtual bool TestJob(ProgressHandle handle, DWORD progressJob) = 0;
    virtual bool SetJobInfo(ProgressHandle handle, DWORD progressJob, DWORD info, DWORD* value) = 0;
    virtual bool GetJobInfo(ProgressHandle handle, DWORD progressJob, DWORD info, void* buffer,
                            DWORD bufferSize, DWORD* returnedSize) = 0;
    virtual void StartProgress(ProgressHandle handle, DWORD progressJob) = 0;
    virtual void EndProgress(ProgressHandle handle, DWORD progressJob) = 0;
};

struct ProgressLoadRequest {
    std::wstring library;  // a file name (looked for beside the host program) or a full path
    std::wstring printerName;
    DWORD startJobId = 0;
    std::wstring serviceName;  // the port monitor's service, empty when not known
};

// KVMA_Load: the interface for a request; null when it cannot be loaded.
std::unique_ptr<ProgressInterface> LoadProgressInterface(const ProgressLoadRequest& request);

// The local form: the library loaded and its nine operations bound by ordinal; null when it does
// not load or lacks one.
std::unique_ptr<ProgressInterface> LoadLocalProgressInterface(const std::wstring& library);

}  // namespace zel
