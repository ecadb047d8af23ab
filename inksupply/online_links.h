// The printer's web links by category: the support address of the driver's TS_URL key, the ink
// shop's introduction, shop and smart-service addresses of its IO_URL key, and for everything
// else (or an address registered as "GOKAVRO") the driver's URL library. The shop address
// carries the cartridges' levels when the model asks for them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "status/status_record.h"

namespace zel {

struct OnlineLinkRequest {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring modelId;
    std::wstring dataFile;         // the model's driver data file
    std::wstring resourceLibrary;  // the model's resource library
    int category = 0;              // GE_CT_...
    std::wstring additional;       // the caller's additional text; empty for none
    // One decoded status of the printer, asked only for the shop address of a model that puts
    // the cartridges' levels into it; nothing when it cannot be read.
    std::function<std::optional<StatusRecord>()> readStatus;
};

struct OnlineLink {
    int result = 1;  // kLinkCopied (0) with the text, or kLinkNone (1)
    std::wstring text;
};

OnlineLink FindOnlineLink(const OnlineLinkRequest& request);

// A value of the driver's IO_URL key, read from the machine registry (64-bit view, then 32-bit)
// and, when the key is not there, through the driver's install data. Empty when the key or the
// value is missing.
std::wstring ReadInkOrderKeyValue(const std::wstring& driverName, const std::wstring& valueName);

// "INK_IntroURL" of the IO_URL key.
std::wstring GetSmrtMeridoIntroURL(const std::wstring& valueName, const std::wstring& driverName);

}  // namespace zel
