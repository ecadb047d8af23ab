// The cartridge check a held print job runs before it goes on.
#pragma once

#include "window/job_wait_dialogs.h"

namespace zel {

// 1 go on, 2 stop the job, 16 the wait ended without a decision.
int RunPrintTimeCartridgeCheck(const JobWaitRequest& request);

}  // namespace zel
