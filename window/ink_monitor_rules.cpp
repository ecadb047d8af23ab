/*
 * Decides which inks of a status record need an ink-monitor notice, and maps ink codes to the
 * short colour names. Empty notices come first, then low notices, each in record order.
 */
#include "window/ink_monitor_rules.h"

namespace zel {
namespace {

constexpr int kInkMonitorInks = 6;
constexpr int kInkEmptyError = 5;
constexpr int kFirstInkLowWarning = 16;

}  // namespace

const wchar_t* InkMonitorColorName(int inkCode) {
    switch (inkCode) {
        case 1: return L"BK";
        case 3: return L"C";
        case 4: return L"M";
        case 5: return L"Y";
        case 6: return L"LC";
        case 7: return L"LM";
        default: return nullptr;
    }
}

int BoundedInkCount(int modelInkCount) {
    if (modelInkCount < 0) return 0;
    // Example: a model count of 8 gives 6, and -1 gives 0.
    return modelInkCount < kInkMonitorInks ? modelInkCount : kInkMonitorInks;
}

std::vector<InkMonitorNotice> InkMonitorNotices(const StatusRecord& record, int inkCount) {
    const int count = BoundedInkCount(inkCount);
    std::vector<InkMonitorNotice> notices;
    if (record.ErrorCode == kInkEmptyError) {
        for (int i = 0; i < count; ++i) {
            if (record.Ink[i] == 0) notices.push_back({L'E', i});
        }
    }
    // The count is capped at kMaxWarnings, so the loop never reads past the record's warning list.
    const int warnings = record.WarningCount < kMaxWarnings ? record.WarningCount : kMaxWarnings;
    for (int w = 0; w < warnings; ++w) {
        // Example: warning 18 names ink 2; warnings below 16 give a negative index and are
        // skipped.
        const int ink = record.Warning[w] - kFirstInkLowWarning;
        if (ink >= 0 && ink < count) notices.push_back({L'L', ink});
    }
    return notices;
}

}  // namespace zel
