#include "inksupply/ink_order_decision.h"

#include <algorithm>

namespace zel {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// One decimal number of at most three digits, blanks around it allowed.
std::optional<uint32_t> ParsePiece(const std::wstring& piece) {
    size_t begin = 0;
    size_t end = piece.size();
    while (begin < end && IsBlank(piece[begin])) ++begin;
    while (end > begin && IsBlank(piece[end - 1])) --end;
    if (begin == end || end - begin > 3) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (piece[i] < L'0' || piece[i] > L'9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(piece[i] - L'0');
    }
    return value;
}

std::wstring LevelName(int slot) { return L"InkOrderLevel_" + std::to_wstring(slot + 1); }
std::wstring LastName(int slot) { return L"InkOrderLast_" + std::to_wstring(slot + 1); }

// The threshold at or below the level, for the levels that follow a new cartridge.
uint32_t ThresholdAtOrBelow(const InkOrderThresholds& th, uint32_t lowest) {
    if (lowest < th.t[2]) return th.t[3];
    if (lowest < th.t[1]) return th.t[2];
    if (lowest < th.t[0]) return th.t[1];
    return th.t[0];
}

}  // namespace

InkOrderThresholds ParseBorderLine(const std::wstring& text) {
    InkOrderThresholds defaults;
    bool onlyBlanks = std::all_of(text.begin(), text.end(), IsBlank);
    if (onlyBlanks) return defaults;
    std::vector<uint32_t> numbers;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(L',', start);
        const std::wstring piece =
            text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        const std::optional<uint32_t> number = ParsePiece(piece);
        if (!number || *number > 100 || numbers.size() == 4) return defaults;
        numbers.push_back(*number);
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    InkOrderThresholds read;
    for (size_t i = 0; i < 4; ++i) read.t[i] = i < numbers.size() ? numbers[i] : numbers.back();
    for (size_t i = 1; i < 4; ++i) {
        if (read.t[i] > read.t[i - 1]) return defaults;
    }
    return read;
}

const wchar_t* InkOrderModeText(int thresholdIndex) {
    static const wchar_t* const kModes[] = {L"AUTO20", L"AUTO10", L"AUTO05", L"AUTO00"};
    if (thresholdIndex < 0 || thresholdIndex > 3) return L"";
    return kModes[thresholdIndex];
}

InkOrderDecision DecideInkOrder(const InkOrderInputs& in) {
    InkOrderDecision out;
    const uint32_t wanted = in.userEnable ? *in.userEnable : in.machineEnable;
    if (wanted != 1 || in.levels.empty()) return out;
    // Only a printer that takes part, with a key to remember the levels in, gets notices: else
    // nothing would stop the same notice at every status.
    const bool remembers = in.takesPart && in.keyOpen;
    const InkOrderThresholds& th = in.thresholds;
    const int slots = std::min<int>(static_cast<int>(in.levels.size()), kInkOrderSlots);

    bool replaced = false;
    for (int i = 0; i < slots && remembers; ++i) {
        if (in.levels[i] > in.last[i].value_or(kFullInk)) replaced = true;
    }
    const uint32_t lowest = *std::min_element(in.levels.begin(), in.levels.end());

    std::array<uint32_t, kInkOrderSlots> stored{};
    for (int i = 0; i < kInkOrderSlots; ++i) stored[i] = in.stored[i].value_or(th.t[0]);
    if (remembers && replaced) {
        const uint32_t rearmed = ThresholdAtOrBelow(th, lowest);
        for (int i = 0; i < kInkOrderSlots; ++i) {
            stored[i] = rearmed;
            out.writes.push_back({LevelName(i), rearmed});
        }
    } else if (remembers) {
        // Levels never set count as the first threshold, which is what they start as.
        for (int i = 0; i < kInkOrderSlots; ++i) {
            if (!in.stored[i]) out.writes.push_back({LevelName(i), th.t[0]});
        }
    }
    const uint32_t next = *std::min_element(stored.begin(), stored.end());

    bool due = false;
    if (lowest <= th.t[3]) {
        // An empty ink asks at every status, whatever the empty threshold is.
        due = true;
        out.thresholdIndex = 3;
    } else if (next > lowest) {
        // The lowest threshold the level has fallen below; none when the level is above all of
        // them (thresholds lowered since the levels were stored).
        for (int k = 0; k < 3; ++k) {
            if (lowest < th.t[k]) out.thresholdIndex = k;
        }
        due = out.thresholdIndex >= 0;
    }
    if (due)
        out.threshold = th.t[out.thresholdIndex];
    else
        out.thresholdIndex = -1;
    out.start = due && remembers && !in.disabled && !in.noticeOnScreen;

    for (int i = 0; i < slots && remembers; ++i) out.writes.push_back({LastName(i), in.levels[i]});
    return out;
}

}  // namespace zel
