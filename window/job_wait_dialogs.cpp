/*
 * Picks the JobWaitDialogs the window talks to: the object set through SetJobWaitDialogsForTests
 * first, then the one installed through SetJobWaitDialogs, and otherwise a built-in object that
 * traces each request and answers 1 (go on). Both pointers are atomic, so setting and reading them
 * from different threads are single loads and stores. No object is owned here; each must outlive
 * its use.
 */
#include "window/job_wait_dialogs.h"

#include <atomic>

#include "foundation/trace.h"

namespace zel {
namespace {

// No wait dialog is installed: the job goes on as if each had been answered so.
class GoOnWaitDialogs : public JobWaitDialogs {
  public:
    int RunCartridgeCheck(const JobWaitRequest& request) override {
        return GoOn(L"cartridge check", request);
    }
    int RunDoubleSided(const JobWaitRequest& request) override {
        return GoOn(L"double-sided printing", request);
    }
    int RunScrapeReduction(const JobWaitRequest& request) override {
        return GoOn(L"scrape reduction", request);
    }

  private:
    // Traces the dialog's name with the reason and job in hex, then answers 1 so the job carries
    // on.
    static int GoOn(const wchar_t* dialog, const JobWaitRequest& request) {
        TraceScope scope(L"JobWaitDialogs::GoOn");
        TraceWrite(scope, L"%ls : reason 0x%08x, job 0x%08x : go on\n", dialog,
                   static_cast<unsigned>(request.reason), static_cast<unsigned>(request.jobId));
        return 1;
    }
};

GoOnWaitDialogs g_goOn;
std::atomic<JobWaitDialogs*> g_installed{nullptr};
std::atomic<JobWaitDialogs*> g_standIn{nullptr};

}  // namespace

JobWaitDialogs& CurrentJobWaitDialogs() {
    // Each pointer is loaded once into a local, so the null check and the returned reference see
    // the same value even if another thread changes it.
    JobWaitDialogs* standIn = g_standIn;
    if (standIn != nullptr) return *standIn;
    JobWaitDialogs* installed = g_installed;
    return installed != nullptr ? *installed : g_goOn;
}

void SetJobWaitDialogs(JobWaitDialogs* dialogs) { g_installed = dialogs; }

void SetJobWaitDialogsForTests(JobWaitDialogs* standIn) { g_standIn = standIn; }

}  // namespace zel
