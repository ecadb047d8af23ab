// A user of the binding that selects one channel of a printer and opens it. The status and
// command channels derive from it.
#pragma once

#include <string>
#include <vector>

#include "comm/bd_api.h"

namespace zel {

class CBdApiChannel : public CBdApi {
  public:
    // driverLibrary as for CBdApi. kind: 1 printer name, 0 port name. A channel id other than 0
    // is selected at once.
    CBdApiChannel(const std::wstring& driverLibrary, int kind, const std::wstring& name,
                  DWORD channelId = 0, WORD modeMask = 0);
    ~CBdApiChannel() override;

    // 1 selected, 0 not offered with all mask bits, -1 failure (or a channel already open).
    int SelectChannel(DWORD channelId, WORD modeMask);
    // The status channels in the order they are tried; 0 past the end.
    static DWORD EnumStatusChannel(int index);
    // The handle (above 0 when open), or 0 when nothing is selected.
    int OpenChannel();
    void CloseChannel();

    bool IsSelected() const { return m_bSelected; }
    DWORD SelectedChannelId() const { return m_selected.channelId; }
    WORD SelectedModeBits() const { return m_selected.modeBits; }
    int Handle() const { return m_hChannel; }
    int Kind() const { return m_iKind; }
    const std::wstring& Name() const { return m_name; }

  protected:
    int m_iKind = 0;
    std::wstring m_name;
    std::vector<BdChannelEntry> m_channels;
    int m_iChannelCount = -1;
    bool m_bSelected = false;
    BdChannelEntry m_selected{};
    int m_hChannel = -1;
};

}  // namespace zel
