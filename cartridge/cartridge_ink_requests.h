// The per-cartridge information requests ("ii"): one request per asked ink position over the
// printer's command channel (through SNMP on a network printer that talks it), each reply read
// into that position's record, and the logo flags from the replies.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "cartridge/cartridge_info_reply.h"
#include "status/status_record.h"

namespace zel {

struct CartridgeRequestResult {
    CartridgeInfoRecord records[kCartridgeSlots];
    bool parsed[kCartridgeSlots] = {};
    int32_t flags[kCartridgeSlots] = {};
};

class CsicIIStatusCheck {
  public:
    CsicIIStatusCheck(std::wstring printerName, std::wstring bdLibrary);

    // Asks the positions the printer's RC code names (useRcCode; a status without one fails with
    // -64 unless interactive, which asks all) or all six. 0 or a CartridgeCheckError.
    int CheckComInkStatus(bool useRcCode, bool interactive, CartridgeRequestResult* result);

    // Asks all six positions, whatever the status says, as the cartridge information dialog
    // does: a position whose exchange fails is left unparsed and the others are still asked.
    // 0, or a CartridgeCheckError when no position could be asked.
    int AskEveryPosition(CartridgeRequestResult* result);

    // A manual-reset event that, once set, ends the asking at the next wait (the dialog is
    // closing); the positions not yet answered stay unparsed. Not owned.
    void SetCancelEvent(HANDLE cancel) { m_cancel = cancel; }

    // Which command channel the requests use: 0 or -61.
    int Initialize(unsigned long* channelId);

  private:
    int AskPositions(unsigned long channelId, uint32_t mask, bool stopAtFailure,
                     CartridgeRequestResult* result);

    std::wstring m_printerName;
    std::wstring m_bdLibrary;
    HANDLE m_cancel = nullptr;
};

}  // namespace zel
