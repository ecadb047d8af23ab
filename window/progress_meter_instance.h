// The progress meter the status window uses: the process's CProgressMeter. Tests and the demo
// put a meter of their own here.
#pragma once

#include <memory>

#include "window/progress_meter_interface.h"

namespace zel {

ProgressMeterInterface& CurrentProgressMeter();
// nullptr goes back to the process's meter. The stand-in must outlive its use.
void SetProgressMeterForTests(ProgressMeterInterface* standIn);
// A meter of its own, for a job followed without a window (a job printed to a port file).
std::unique_ptr<ProgressMeterInterface> MakeTemporaryProgressMeter();

}  // namespace zel
