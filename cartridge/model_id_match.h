// Whether a printer's device ID reports the model the driver is set up for. Portable.
#pragma once

#include <string>

namespace zel {

// 1 when the device ID's model ("MDL:" up to ";") equals the model ID regardless of case; -1
// when it differs, the device ID names no model, or the model ID is empty.
int MatchModelId(const std::string& deviceId, const std::string& modelId);

}  // namespace zel
