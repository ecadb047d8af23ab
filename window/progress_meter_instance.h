// The progress meter the status window uses: the process's CProgressMeter. Tests and the demo
// put a meter of their own here.
#pragma once

#include "window/progress_meter_interface.h"

namespace zel {

ProgressMeterInterface& CurrentProgressMeter();
// nullptr goes back to the process's meter. The stand-in must outlive its use.
void SetProgressMeterForTests(ProgressMeterInterface* standIn);

}  // namespace zel
