/*
 * Takes the model field out of an IEEE 1284 style device ID. For example, "MFG:A;MDL:P1;" gives
 * "P1".
 */
#include "comm/device_id_model.h"

namespace zel {

std::optional<std::string> DeviceIdModel(const std::string& deviceId) {
    const size_t at = deviceId.find("MDL:");
    if (at == std::string::npos) return std::nullopt;
    const size_t start = at + 4;
    const size_t end = deviceId.find(';', start);
    if (end == std::string::npos) return std::nullopt;
    return deviceId.substr(start, end - start);
}

}  // namespace zel
