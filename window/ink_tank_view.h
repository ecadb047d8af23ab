// The status window's ink band: six ink meters ("KVInkMeterLIB") with their cartridge labels,
// the heading shown outside the detail layout, and what the detail layout adds (a note, the
// remaining-count text and the cartridge information button). The band reaches further down in
// the detail layout. Every status sends the meters their levels and the warning and error marks
// of each ink; a status that does not fit the model shows every meter empty.
#pragma once

#include <array>
#include <string>

#include "window/ink_meter_block.h"
#include "window/view_base.h"

namespace zel {

constexpr int kInkMeterCount = 6;

// The colour number of an ink code (0 for a code the colour table does not know).
int InkColourNumber(int inkCode);

class CInkTankView : public CViewBase {
  public:
    CInkTankView();

    bool Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) override;
    // The meter window classes are left alone: their counted registration belongs to whoever
    // acquired it (the status window's start), and taking them away here would break its count.
    void End() override {}
    bool Enable(bool flag) override;
    bool Show(bool flag) override;
    void GetSize(int* width, int* height) const override;
    void Move(int x, int y) override;
    int SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;

    // Sends each meter its colour, number and the block's picture module (commands 26 and 13)
    // and remembers the codes as the ones shown.
    void InitializeMeters(const std::array<int, kInkMeterCount>& inkCodes);

    // The layout the view shows itself for (1-4).
    void SetState(int layout);
    int State() const { return m_state; }

    // The model's number of inks (INKCOLORNUM). A status reporting another number of inks shows
    // every meter empty. The data file's value is bounded to the six meters the band has.
    void SetInkCount(int count);
    int InkCount() const { return m_inkCount; }

    // The printer's two remaining page counts (-1 when it did not say): the text of the
    // remaining-count line, chosen by the first ink below half full; empty when there is none.
    void ShowRemainingCount(int first, int second);

    bool MetersValid() const { return m_metersValid; }
    const InkMeterBlock& Block() const { return m_block; }
    const std::array<int, kInkMeterCount>& InkCodes() const { return m_inkCodes; }

  protected:
    int WantedState(int controlId) const override;

  private:
    void SendToMeter(int index, WPARAM command, bool withBlock);
    void SetLabels();
    void SendMarks(const CPrinterStatus& status);

    InkMeterBlock m_block;
    std::array<int, kInkMeterCount> m_inkCodes{};
    std::wstring m_printerName;
    int m_inkCount = 4;
    int m_state = 0;
    int m_detailHeight = 0;  // down to the detail layout's marker
    bool m_metersValid = false;
    // What the statuses and Enable switch, beside the view's own flags.
    bool m_meterControlsOn = true;  // meters and labels
    bool m_pictureOn = true;        // the heading (311)
    bool m_noteOn = true;           // the detail note (30602)
    bool m_infoButtonOn = true;     // the cartridge information button (30600)
    bool m_remainingShown = true;   // the remaining-count text (30601)
};

}  // namespace zel
