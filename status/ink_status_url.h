// The ink-status part of the maker's web addresses: the cartridges' levels filled into the
// resource library's pattern, with an optional header naming the model and the country.
#pragma once

#include <windows.h>

#include <string>

#include "status/status_record.h"

namespace zel {

constexpr UINT IDS_INKSTATUSURL = 31086;
constexpr UINT IDS_INKSTATUSURLHDR = 31087;

struct InkStatusUrlSource {
    HMODULE resources = nullptr;  // the resource library
    std::wstring dataFile;        // the driver data file
    std::wstring modelId;         // its model section
};

// Empty unless the model's "EnableStatUrl" is 1 and the pattern exists. The header comes first
// when headerFlag is 1, "EnableStUrlHdr" is 1 and its pattern exists.
std::wstring GetInkStatusURL(const StatusRecord* record, int headerFlag,
                             const InkStatusUrlSource& source);

}  // namespace zel
