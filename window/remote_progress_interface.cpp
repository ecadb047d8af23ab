/*
 * Wraps a remote progress client in the ProgressInterface the progress meter calls, forwarding
 * each method one to one. Handles are narrowed to 32 bits on the way in, and numeric results other
 * than zero become true. The adapter owns the client and frees the server-side instance when it is
 * destroyed.
 */
#include "window/remote_progress_interface.h"

namespace zel {
namespace {

class RemoteProgressAdapter : public ProgressInterface {
  public:
    // Only AdaptRemoteProgressInterface constructs this, and only with a non-null client, so the
    // destructor's call through m_remote has an object.
    explicit RemoteProgressAdapter(std::unique_ptr<RemoteProgressInterface> remote)
        : m_remote(std::move(remote)) {}
    // Unloading the instance on the server is KVMA_Free.
    ~RemoteProgressAdapter() override { m_remote->Free(); }

    ProgressHandle Open(const std::wstring& printerName, const std::wstring& portName, DWORD level,
                        DWORD* jobId) override {
        return m_remote->Open(printerName, portName, level, jobId);
    }
    void Close(ProgressHandle handle) override { m_remote->Close(Handle(handle)); }
    bool Test(ProgressHandle handle) override { return m_remote->Test(Handle(handle)) != 0; }
    DWORD GetCurrentJob(ProgressHandle handle) override {
        return m_remote->GetCurrentJob(Handle(handle));
    }
    bool TestJob(ProgressHandle handle, DWORD progressJob) override {
        return m_remote->TestJob(Handle(handle), progressJob) != 0;
    }
    bool SetJobInfo(ProgressHandle handle, DWORD progressJob, DWORD info, DWORD* value) override {
        return m_remote->SetJobInfo(Handle(handle), progressJob, info, value) != 0;
    }
    bool GetJobInfo(ProgressHandle handle, DWORD progressJob, DWORD info, void* buffer,
                    DWORD bufferSize, DWORD* returnedSize) override {
        return m_remote->GetJobInfo(Handle(handle), progressJob, info, buffer, bufferSize,
                                    returnedSize) != 0;
    }
    void StartProgress(ProgressHandle handle, DWORD progressJob) override {
        m_remote->StartProgress(Handle(handle), progressJob);
    }
    void EndProgress(ProgressHandle handle, DWORD progressJob) override {
        m_remote->EndProgress(Handle(handle), progressJob);
    }

  private:
    // The service's handles are 32-bit.
    static DWORD Handle(ProgressHandle handle) { return static_cast<DWORD>(handle); }

    std::unique_ptr<RemoteProgressInterface> m_remote;
};

}  // namespace

std::unique_ptr<ProgressInterface> AdaptRemoteProgressInterface(
    std::unique_ptr<RemoteProgressInterface> remote) {
    // An empty client yields nullptr instead of an adapter.
    if (!remote) return nullptr;
    return std::unique_ptr<ProgressInterface>(new RemoteProgressAdapter(std::move(remote)));
}

}  // namespace zel
