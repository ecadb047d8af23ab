// The model a printer reports in its device ID. Portable.
#pragma once

#include <optional>
#include <string>

namespace zel {

// The text after "MDL:" up to the next ";"; nothing when "MDL:" is missing or no ";" follows.
std::optional<std::string> DeviceIdModel(const std::string& deviceId);

}  // namespace zel
