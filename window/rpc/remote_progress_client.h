// The remote form of the progress interface: the port monitor's progress service on the print
// server that despools a shared printer's jobs, reached by RPC. It offers the operations of the
// local progress interface library; the handle the local library gives is the context of the
// loaded instance here, so the handle arguments are kept only for the same shape.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace zel {

class RemoteProgressInterface {
  public:
    // KVMA_Load: binds to the service of the printer's server (named `serviceName`, the default
    // service when empty) and loads `libraryName` there for the printer (its full UNC name).
    // Null on failure, with the RPC status as the thread's last error.
    static std::unique_ptr<RemoteProgressInterface> Load(const std::wstring& libraryName,
                                                         const std::wstring& printerName,
                                                         const std::wstring& serviceName);
    ~RemoteProgressInterface();
    RemoteProgressInterface(const RemoteProgressInterface&) = delete;
    RemoteProgressInterface& operator=(const RemoteProgressInterface&) = delete;

    // KVMA_Free: the service's answer; the binding is let go when it is 1.
    int Free();
    // KVMA_Open: the printer is named without its server part; 0 on failure.
    DWORD Open(const std::wstring& printerName, const std::wstring& portName, DWORD level,
               const DWORD* jobId);
    int Close(DWORD handle);
    int Test(DWORD handle);
    DWORD GetCurrentJob(DWORD handle);
    int TestJob(DWORD handle, DWORD progressJobId);
    // `data` holds the value of `info` (8 bytes for 103, 4 for 104 and 200 to 203); for any
    // other info, or without data, the service is sent a placeholder.
    int SetJobInfo(DWORD handle, DWORD progressJobId, DWORD info, const void* data);
    // Reads at most `bufferSize` bytes into `buffer`; *returnedSize never says more than that.
    int GetJobInfo(DWORD handle, DWORD progressJobId, DWORD info, void* buffer, DWORD bufferSize,
                   DWORD* returnedSize);
    int StartProgress(DWORD handle, DWORD progressJobId);
    int EndProgress(DWORD handle, DWORD progressJobId);

  private:
    RemoteProgressInterface(void* binding, void* context)
        : m_binding(binding), m_context(context) {}

    void* m_binding = nullptr;  // RPC_BINDING_HANDLE
    void* m_context = nullptr;  // the service's context of the loaded instance
};

// The local computer's name; empty when it cannot be read.
std::wstring LocalComputerName();

}  // namespace zel
