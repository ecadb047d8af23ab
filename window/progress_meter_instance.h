// The progress meter the status window uses. Until this library follows print jobs itself the
// meter is idle: it lists no job, so the window shows the printer's status alone. Tests and the
// demo put a meter of their own here.
#pragma once

#include "window/progress_meter_interface.h"

namespace zel {

ProgressMeterInterface& CurrentProgressMeter();
// nullptr goes back to the idle meter. The stand-in must outlive its use.
void SetProgressMeterForTests(ProgressMeterInterface* standIn);

}  // namespace zel
