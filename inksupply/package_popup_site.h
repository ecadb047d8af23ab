// The shop's site number for a model: the shop's own data file in the common application-data
// folder, else the machine registry (64-bit view, the 32-bit one only when that key is missing),
// else the model's "MeridoJpSiteNum" in the driver data file. Empty when none gives one.
#pragma once

#include <string>

namespace zel {

std::wstring GetShopSiteNo(const std::wstring& modelId, const std::wstring& dataFile);

}  // namespace zel
