/*
 * Builds the ink-status part of a web address by filling six ink levels into a pattern string from
 * the resource library. An optional header, filled with the model text and a country number, can
 * come first. Both patterns are used only when switches in the data file's model section are 1.
 */
#include "status/ink_status_url.h"

#include <vector>

#include "foundation/driver_data_file.h"
#include "foundation/system_version.h"
#include "foundation/trace.h"
#include "status/url_pattern.h"

namespace zel {
namespace {

constexpr int kUrlInks = 6;
constexpr uint8_t kNoLevel = 252;  // 252 to 255 read "NA"

int ModelNumber(const InkStatusUrlSource& source, const wchar_t* key) {
    // A missing key reads as the default 0, so the feature stays off.
    return static_cast<int>(
        GetPrivateProfileIntW(source.modelId.c_str(), key, 0, source.dataFile.c_str()));
}

}  // namespace

std::wstring GetInkStatusURL(const StatusRecord* record, int headerFlag,
                             const InkStatusUrlSource& source) {
    TraceScope scope(L"CPrinterStatus::GetInkStatusURL");
    const std::wstring pattern =
        source.resources != nullptr && ModelNumber(source, L"EnableStatUrl") == 1
            ? LoadResourceString(source.resources, IDS_INKSTATUSURL)
            : std::wstring();
    if (pattern.empty()) {
        TraceWrite(scope, L"IDS_INKSTATUSURL not found\n");
        return std::wstring();
    }
    std::wstring header;
    if (headerFlag == 1 && ModelNumber(source, L"EnableStUrlHdr") == 1) {
        const std::wstring headerPattern =
            LoadResourceString(source.resources, IDS_INKSTATUSURLHDR);
        if (!headerPattern.empty()) {
            wchar_t model[MAX_PATH] = {};
            GetPrivateProfileStringW(source.modelId.c_str(), L"IOURLMDL", L"", model, MAX_PATH,
                                     source.dataFile.c_str());
            int country = 0;
            // The country number is used only on the NT family, and GetNation's -1 becomes 0.
            // Elsewhere the country is always 0.
            if (RunningPlatform().ntFamily) {
                country = GetNation();
                if (country == -1) country = 0;
            }
            header = FillUrlPattern(headerPattern, {std::wstring(model), country});
        }
    }
    std::vector<PatternArgument> arguments{kUrlInks};
    for (int i = 0; i < kUrlInks; ++i) {
        // A level counts only when its index is below both the record's InkCount and kMaxInks.
        // With InkCount 4, the last two slots read "NA"; with no record, all six do.
        const uint8_t level =
            record != nullptr && i < record->InkCount && i < kMaxInks ? record->Ink[i] : kNoLevel;
        arguments.emplace_back(level >= kNoLevel ? std::wstring(L"NA") : std::to_wstring(level));
    }
    // The header is put in front of the ink part with no separator.
    return header + FillUrlPattern(pattern, arguments);
}

}  // namespace zel
