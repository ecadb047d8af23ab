#include "window/progress_meter_instance.h"

#include "foundation/trace.h"

namespace zel {
namespace {

class IdleProgressMeter : public ProgressMeterInterface {
  public:
    int Initialize(const std::wstring&, const std::wstring&) override { return 1; }
    void Destroy() override {}
    int AddPMJob(DWORD jobId, DWORD option) override {
        TraceScope scope(L"CProgressMeter::AddPMJob");
        TraceWrite(scope, L"job 0x%08x (option 0x%08x) not followed\n",
                   static_cast<unsigned>(jobId), static_cast<unsigned>(option));
        return 0;
    }
    void CancelJob(DWORD, DWORD) override {}
    void SetJobCommand(DWORD, JobCommand) override {}
    void SetNoticeWindow(HWND window) override { m_window = window; }
    HWND GetNoticeWindow() override { return m_window; }
    void SetAutoClearMask(DWORD) override {}
    int GetJobCount() override { return 0; }
    DWORD GetJobIdAt(int) override { return 0; }
    void RemoveJobAt(int) override {}
    bool GetWaitReason(DWORD*) override { return false; }
    void ClearWaitReason(DWORD) override {}
    DWORD GetCurrentJobId() override { return 0; }
    void GetJobHostInfo(JobHostInfoBlock* block) override {
        if (block != nullptr) *block = JobHostInfoBlock{};
    }
    bool GetJobStatus(JobProgressRecord*) override { return false; }
    bool IsProgressEnded() override { return false; }

  private:
    HWND m_window = nullptr;
};

IdleProgressMeter g_idleMeter;
ProgressMeterInterface* g_standIn = nullptr;

}  // namespace

ProgressMeterInterface& CurrentProgressMeter() {
    return g_standIn != nullptr ? *g_standIn : g_idleMeter;
}

void SetProgressMeterForTests(ProgressMeterInterface* standIn) { g_standIn = standIn; }

}  // namespace zel
