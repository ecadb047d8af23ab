/*
 * Selects one channel of a printer from the channel list that the shared binding caches, opens it
 * through the binding and closes it again. The constructor records the kind and name only when the
 * binding is enabled and the kind is a port or a printer; otherwise m_name stays empty and
 * OpenChannel answers 0. SelectChannel must succeed before OpenChannel, and an open channel must
 * be closed before another can be selected, because SelectChannel refuses while m_hChannel holds a
 * handle.
 */
#include "comm/bd_api_channel.h"

#include <iterator>

#include "foundation/trace.h"

namespace zel {

CBdApiChannel::CBdApiChannel(const std::wstring& driverLibrary, int kind, const std::wstring& name,
                             DWORD channelId, WORD modeMask)
    : CBdApi(driverLibrary) {
    if (m_bEnable && (kind == kBdKindPort || kind == kBdKindPrinter)) {
        m_iKind = kind;
        m_name = name;
    }
    // The answer of this selection is not kept; IsSelected tells the outcome afterwards.
    if (channelId != 0) SelectChannel(channelId, modeMask);
}

CBdApiChannel::~CBdApiChannel() { CloseChannel(); }

DWORD CBdApiChannel::EnumStatusChannel(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kStatusChannelOrder))) return 0;
    return kStatusChannelOrder[index];
}

int CBdApiChannel::SelectChannel(DWORD channelId, WORD modeMask) {
    TraceScope scope(L"CBdApiChannel::SelectChannel");
    if (m_hChannel != -1) return -1;
    // The list is fetched once per object; a failed fetch resets the count to -1, so the next call
    // asks the binding again.
    if (m_iChannelCount <= 0) {
        m_iChannelCount = m_pBase->BDGetAvailableChannel(m_iKind, m_name, &m_channels);
        if (m_iChannelCount <= 0) {
            m_iChannelCount = -1;
            m_channels.clear();
            m_bSelected = false;
            TraceWrite(scope, L"failed BDGetAvailableChannel()\n");
            return -1;
        }
    }
    m_selected = BdChannelEntry{};
    // Only the first entry with the id counts: if it lacks a mask bit, the search stops and
    // nothing is selected. Example: mask 0x3 against modeBits 0x1 gives 0x1, not 0x3, so the entry
    // is refused.
    for (const BdChannelEntry& entry : m_channels) {
        if (entry.channelId != channelId) continue;
        if ((entry.modeBits & modeMask) == modeMask) m_selected = entry;
        break;
    }
    // m_selected stays default when no entry matched, so its id tells whether the match succeeded;
    // id 0 is never selected.
    m_bSelected = m_selected.channelId == channelId && channelId != 0;
    TraceWrite(scope, L"channel %#x mask %#x : %d\n", static_cast<unsigned>(channelId),
               static_cast<unsigned>(modeMask), m_bSelected ? 1 : 0);
    return m_bSelected ? 1 : 0;
}

int CBdApiChannel::OpenChannel() {
    TraceScope scope(L"CBdApiChannel::OpenChannel");
    if (!m_bSelected || m_name.empty()) return 0;
    const int answer = m_pBase->BDOpenChannel(m_iKind, m_name, m_selected.channelId);
    TraceWrite(scope, L"m_hChannel : %d\n", answer);
    // A failure is answered but not kept as a handle, so the object can select again.
    m_hChannel = answer > 0 ? answer : -1;
    return answer;
}

void CBdApiChannel::CloseChannel() {
    // A failed open leaves a negative answer; only a real handle is closed.
    if (m_hChannel > 0) BDCloseChannel(m_hChannel);
    m_hChannel = -1;
}

}  // namespace zel
