// The library's answers to the waits of a held print job: the print-time cartridge check and the
// double-sided and scrape reduction dialogs. Installed into the status window at its start.
#pragma once

#include "window/job_wait_dialogs.h"

namespace zel {

class JobWaitServices : public JobWaitDialogs {
  public:
    int RunCartridgeCheck(const JobWaitRequest& request) override;
    int RunDoubleSided(const JobWaitRequest& request) override;
    int RunScrapeReduction(const JobWaitRequest& request) override;
};

// Makes the status window use these services (once per process is enough).
void InstallJobWaitServices();

}  // namespace zel
