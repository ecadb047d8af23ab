// The status window's copy of the current job's progress, as the views show it.
#pragma once

#include "window/progress_meter_interface.h"

namespace zel {

class CProgressInfo {
  public:
    JobProgressRecord record{};
    bool valid = false;
    // The job is shown as complete (100 of 100) until the progress timer fires.
    bool finished = false;
    // The job may be shown as complete when it ends; cleared when the user cancels it, set
    // again for each new job.
    bool completionDisplay = true;

    // A record to show: valid and with its progress display on.
    bool HasRecord() const { return valid && record.dwParam != 0; }
    // The job ID the info shows, 0 when it shows none.
    DWORD ShownJobId() const { return HasRecord() ? record.dwJobId : 0; }
};

}  // namespace zel
