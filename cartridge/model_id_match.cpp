/*
 * Compares the model named in a device ID with the configured model ID, ignoring case, and answers
 * 1 or -1.
 */
#include "cartridge/model_id_match.h"

#include "comm/device_id_model.h"
#include "foundation/install_data_parser.h"

namespace zel {

int MatchModelId(const std::string& deviceId, const std::string& modelId) {
    if (modelId.empty()) return -1;
    const std::optional<std::string> model = DeviceIdModel(deviceId);
    if (!model) return -1;
    return EqualsNoCase(*model, modelId) ? 1 : -1;
}

}  // namespace zel
