#include "window/tip_rotation.h"

namespace zel {
namespace {

// The first bit of each ink's four: an ink runs low.
constexpr uint32_t kInkLowWarnings = 0x11111111u;

}  // namespace

int TipCountFromText(const std::wstring& text) {
    if (text.empty()) return 0;
    int count = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return 0;
        // Saturates: a count beyond the list's room lists what fits.
        if (count < kMostTips) count = count * 10 + static_cast<int>(c - L'0');
    }
    return count < kMostTips ? count : kMostTips;
}

void TipRotation::Build(int declaredCount, bool inkLowPair,
                        const std::function<bool(unsigned)>& exists) {
    m_tips.clear();
    m_hasInkLowPair = false;
    m_inkLowListed = false;
    m_nowIndex = -1;
    m_countdown = kTicksPerTip;
    int count = declaredCount < 0 ? 0 : (declaredCount > kMostTips ? kMostTips : declaredCount);
    if (count == 0) return;
    if (inkLowPair) {
        m_hasInkLowPair = true;
        --count;
    }
    for (int k = 0; k < count; ++k) {
        const unsigned text = kFirstTipText + static_cast<unsigned>(k);
        const unsigned help = kFirstTipHelp + static_cast<unsigned>(k);
        if (exists && exists(text) && exists(help)) m_tips.push_back(TipEntry{text, help});
    }
}

void TipRotation::ChangeNextTip() {
    if (m_tips.empty()) {
        m_nowIndex = -1;
        return;
    }
    ++m_nowIndex;
    if (m_nowIndex <= 0 || m_nowIndex >= static_cast<int>(m_tips.size())) m_nowIndex = 0;
}

const TipEntry* TipRotation::Current() const {
    if (m_nowIndex < 0 || m_nowIndex >= static_cast<int>(m_tips.size())) return nullptr;
    return &m_tips[static_cast<size_t>(m_nowIndex)];
}

bool TipRotation::Tick() {
    if (--m_countdown > 0) return false;
    m_countdown = kTicksPerTip;
    // The last seconds of a job keep the tip the user is reading until the job ends.
    if (m_remainingKnown && m_remainingSeconds <= kQuietSeconds) return false;
    ChangeNextTip();
    return true;
}

void TipRotation::ListInkLowTip() {
    if (!m_hasInkLowPair || m_inkLowListed) return;
    m_tips.push_back(TipEntry{kInkLowTipText, kInkLowTipHelp});
    m_inkLowListed = true;
}

bool TipRotation::UnlistInkLowTip() {
    if (!m_inkLowListed) return false;
    // Appended last and never followed by another tip, so it is always the last entry.
    const int removed = static_cast<int>(m_tips.size()) - 1;
    m_tips.pop_back();
    m_inkLowListed = false;
    if (m_nowIndex != removed) return false;
    // The tip shown left the list: the rotation starts over rather than point past it.
    m_nowIndex = -1;
    ChangeNextTip();
    m_countdown = kTicksPerTip;
    return true;
}

bool TipRotation::OnStatus(uint32_t inkStateBits, uint32_t warningBits, uint32_t jobId,
                           bool remainingTimeValid, uint32_t remainingSeconds) {
    bool changed = false;
    if (inkStateBits == 0 && warningBits == 0) {
        changed = UnlistInkLowTip();
    } else if ((warningBits & kInkLowWarnings) != 0) {
        ListInkLowTip();
    }
    if (!m_firstStatus && jobId != 0 && jobId != m_lastJobId) {
        ChangeNextTip();
        m_countdown = kTicksPerTip;
        changed = true;
    }
    m_firstStatus = false;
    m_remainingKnown = remainingTimeValid;
    m_remainingSeconds = remainingTimeValid ? remainingSeconds : 0;
    m_lastJobId = jobId;
    return changed;
}

}  // namespace zel
