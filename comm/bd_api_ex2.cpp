/*
 * Extends the command channel for network print servers. When the selected channel is 0x4, replies
 * are read with the shorter kNetworkReplyWaitMs and decoded as SNMP responses, and commands can be
 * wrapped in SNMP packets that carry the community read at construction. Once a 0x4 channel is
 * open, CheckPrintServer tests whether the print server answers the wrapped status command and
 * stores the result in m_iPrintServerType. GetCsicReplacementReset reads that type to decide
 * between wrapping and refusing. Packets are passed through MaskSnmpCommunity before they are
 * dumped to the trace.
 */
#include "comm/bd_api_ex2.h"

#include "comm/snmp_community.h"
#include "comm/snmp_packet.h"
#include "comm/snmp_reply.h"
#include "foundation/trace.h"

namespace zel {

CBdApiEx2::CBdApiEx2(const std::wstring& driverLibrary, int kind, const std::wstring& name)
    : CBdApiEx(driverLibrary, kind, name), m_community(ReadSnmpCommunity()) {}

CBdApiEx2::~CBdApiEx2() = default;

bool CBdApiEx2::OnNetworkChannel() const {
    // The selection decides this, not whether a handle is open.
    return m_bSelected && m_selected.channelId == kNetworkChannel;
}

CommandBytes CBdApiEx2::SnmpPacketOf(const CommandBytes& command) const {
    return MakeSnmpPacket(m_community, command.data(), command.size());
}

void CBdApiEx2::DumpMasked(const TraceScope& scope, const CommandBytes& bytes,
                           const wchar_t* label) const {
    const CommandBytes masked = MaskSnmpCommunity(bytes.data(), bytes.size());
    TraceDump(scope, masked.data(), static_cast<int>(masked.size()), label);
}

int CBdApiEx2::GetPrinterReply(CommandBytes* reply) {
    // Other channels keep the base behaviour, including its longer wait.
    if (!OnNetworkChannel()) return CBdApiEx::GetPrinterReply(reply);
    TraceScope scope(L"CBdApiEx2::GetPrinterReply");
    CommandBytes raw;
    const int received = ReceiveReply(kNetworkReplyWaitMs, &raw);
    reply->clear();
    // Zero and negative results pass through unchanged, with reply left empty.
    if (received <= 0) return received;
    DumpMasked(scope, raw, L"< REAL DATA >");
    SnmpReply decoded = DecodeSnmpReply(raw.data(), raw.size());
    switch (decoded.outcome) {
        // Each outcome other than Reply answers 0 with reply empty; only ErrorStatus records its
        // status, for LastSnmpErrorStatus to read.
        case SnmpReply::Outcome::PacketError: TraceWrite(scope, L"Packet result error\n"); return 0;
        case SnmpReply::Outcome::ErrorStatus:
            m_iLastSnmpErrorStatus = decoded.errorStatus;
            TraceWrite(scope, L"Packet error : error status = %d, error index = %d\n",
                       decoded.errorStatus, decoded.errorIndex);
            return 0;
        case SnmpReply::Outcome::NoReply: return 0;
        case SnmpReply::Outcome::Reply: break;
    }
    // Result() is called before the swap, which leaves decoded.reply holding the cleared bytes.
    const int result = decoded.Result();
    reply->swap(decoded.reply);
    return result;
}

int CBdApiEx2::GetCsicReplacementReset(CommandBytes* reply) {
    TraceScope scope(L"CBdApiEx2::GetCsicReplacementReset");
    reply->clear();
    if (m_hChannel <= 0) return kNoOpenChannel;
    const CommandBytes command = MakeReplacementResetCommand();
    // On 0x4, only a server typed as answering the SNMP path gets the command. A type of 0 or -1
    // falls through to -1 below, as does any channel other than 0x4 and 0x10000005.
    if (OnNetworkChannel() && m_iPrintServerType == kPrintServerSnmpPath) {
        const CommandBytes packet = SnmpPacketOf(command);
        return CommonBDSend(packet.data(), static_cast<int>(packet.size()), reply);
    }
    if (m_bSelected && m_selected.channelId == kCommandChannel) {
        return CommonBDSend(command.data(), static_cast<int>(command.size()), reply);
    }
    return -1;
}

int CBdApiEx2::GetPrinterStatus(CommandBytes* reply) {
    TraceScope scope(L"CBdApiEx2::GetPrinterStatus");
    // The status command is wrapped whatever the channel; CheckPrintServer checks for channel 0x4
    // before calling this.
    const CommandBytes packet = SnmpPacketOf(MakeStatusCommand());
    return CommonBDSend(packet.data(), static_cast<int>(packet.size()), reply);
}

int CBdApiEx2::CheckPrintServer() {
    TraceScope scope(L"CBdApiEx2::CheckPrintServer");
    if (!OnNetworkChannel() || m_hChannel <= 0) return kPrintServerUnknown;
    // Only a printer whose device ID names D4 is probed; the ID comes from the binding's
    // per-printer cache.
    if (!DeviceIdNamesD4(m_pBase->BDGetDeviceID(m_iKind, m_name))) return kPrintServerUnknown;
    CommandBytes reply;
    // Any positive reply length means the server answers the SNMP path; 0 or an error counts as
    // the older path only, never as unknown.
    m_iPrintServerType =
        GetPrinterStatus(&reply) > 0 ? kPrintServerSnmpPath : kPrintServerNoSnmpPath;
    TraceWrite(scope, L"result : Print Server Type = %d\n", m_iPrintServerType);
    return m_iPrintServerType;
}

}  // namespace zel
