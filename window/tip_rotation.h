// Which tip the status window's tip band shows, and when the next one comes: the tip list built
// from the resource library's strings, the ink-low tip that joins the list only while an ink
// runs low, and the rotation every 15 seconds that holds still in a job's last seconds.
// Portable.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zel {

// Resource strings of the tips: the count, the ink-low pair, the texts from 2300 and the help
// context of each from 2400.
constexpr unsigned kTipCountString = 2203;
constexpr unsigned kInkLowTipText = 2201;
constexpr unsigned kInkLowTipHelp = 2202;
constexpr unsigned kFirstTipText = 2300;
constexpr unsigned kFirstTipHelp = 2400;
// The texts end where the help strings begin, so no more tips than that are listed, whatever
// the count string says.
constexpr int kMostTips = static_cast<int>(kFirstTipHelp - kFirstTipText);

struct TipEntry {
    unsigned textId;
    unsigned helpId;
};

// The number the count string holds: its decimal digits alone (nothing else, no sign), at most
// kMostTips; 0 for anything else.
int TipCountFromText(const std::wstring& text);

class TipRotation {
  public:
    static constexpr int kTicksPerTip = 5;  // a tick every 3 seconds: 15 seconds per tip
    static constexpr uint32_t kQuietSeconds = 14;

    // The list: the count string's number (lowered by one for the ink-low pair when both its
    // strings exist), then the tips whose text and help both exist. Starts before the first.
    void Build(int declaredCount, bool inkLowPair, const std::function<bool(unsigned)>& exists);

    // The next tip, from the first after the last or before the first. Nothing with no tips.
    void ChangeNextTip();
    // Before the first tip again (the band is hidden).
    void Rewind() { m_nowIndex = -1; }
    void RestartCountdown() { m_countdown = kTicksPerTip; }

    // One tick of the rotation timer; true when the next tip is to be shown.
    bool Tick();

    // A new status while a job is followed; true when the tip shown changes (a new job, or the
    // ink-low tip shown left the list).
    bool OnStatus(uint32_t inkStateBits, uint32_t warningBits, uint32_t jobId,
                  bool remainingTimeValid, uint32_t remainingSeconds);

    int NowIndex() const { return m_nowIndex; }
    // The tip shown, or null before the first and without tips.
    const TipEntry* Current() const;
    const std::vector<TipEntry>& Tips() const { return m_tips; }
    bool InkLowListed() const { return m_inkLowListed; }
    int Countdown() const { return m_countdown; }

  private:
    void ListInkLowTip();
    // True when the tip shown was the ink-low tip.
    bool UnlistInkLowTip();

    std::vector<TipEntry> m_tips;
    bool m_hasInkLowPair = false;
    bool m_inkLowListed = false;
    int m_nowIndex = -1;
    int m_countdown = kTicksPerTip;
    bool m_firstStatus = true;
    uint32_t m_lastJobId = 0;
    bool m_remainingKnown = false;
    uint32_t m_remainingSeconds = 0;
};

}  // namespace zel
