// The printer the holder describes, as the status converter and the channels need it.
#pragma once

#include "api/base_info.h"
#include "status/status_info.h"

namespace zel {

MonitoredPrinter MonitoredPrinterOf(const CBaseInfo& info);

}  // namespace zel
