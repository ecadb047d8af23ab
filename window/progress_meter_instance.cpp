#include "window/progress_meter_instance.h"

#include <new>

#include "window/progress_meter.h"

namespace zel {
namespace {

// A plain global: the library takes no guarded function-local statics. The status window
// initialises it when it opens and destroys it when it ends, so the next window starts afresh.
CProgressMeter g_processMeter;
ProgressMeterInterface* g_standIn = nullptr;

}  // namespace

ProgressMeterInterface& CurrentProgressMeter() {
    return g_standIn != nullptr ? *g_standIn : g_processMeter;
}

void SetProgressMeterForTests(ProgressMeterInterface* standIn) { g_standIn = standIn; }

std::unique_ptr<ProgressMeterInterface> MakeTemporaryProgressMeter() {
    return std::unique_ptr<ProgressMeterInterface>(new (std::nothrow) CProgressMeter());
}

}  // namespace zel
