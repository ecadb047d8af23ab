// A command channel user that also reaches printers behind a network print server: on channel
// 0x4 commands travel inside SNMP GetRequests and replies come back as their responses' values.
#pragma once

#include <string>

#include "comm/bd_api_ex.h"
#include "foundation/trace.h"

namespace zel {

constexpr int kPrintServerUnknown = -1;
constexpr int kPrintServerNoSnmpPath = 0;  // the older job reset path only
constexpr int kPrintServerSnmpPath = 1;    // answers the command path

class CBdApiEx2 : public CBdApiEx {
  public:
    // The community is read from the machine's setting here, on the creator's thread.
    CBdApiEx2(const std::wstring& driverLibrary, int kind, const std::wstring& name);
    ~CBdApiEx2() override;

    // On channel 0x4 the SNMP response's value; on others as CBdApiEx.
    int GetPrinterReply(CommandBytes* reply) override;
    // -16 without a channel; "ex" through SNMP on 0x4 with the command path, as it is on
    // 0x10000005; -1 on any other channel.
    int GetCsicReplacementReset(CommandBytes* reply) override;

    // On channel 0x4 of a printer whose device ID names "D4": asks "st" through SNMP and sets the
    // print server type from the answer. The type, or -1.
    int CheckPrintServer();
    // "st" through SNMP; as CommonBDSend.
    int GetPrinterStatus(CommandBytes* reply);

    int PrintServerType() const { return m_iPrintServerType; }
    int LastSnmpErrorStatus() const { return m_iLastSnmpErrorStatus; }
    bool OnNetworkChannel() const;

  protected:
    // The command wrapped for the command path, or empty when it does not fit.
    CommandBytes SnmpPacketOf(const CommandBytes& command) const;
    // The trace's dump of bytes that may hold the community.
    void DumpMasked(const TraceScope& scope, const CommandBytes& bytes, const wchar_t* label) const;

    int m_iPrintServerType = kPrintServerUnknown;
    int m_iLastSnmpErrorStatus = 0;
    std::string m_community;
};

}  // namespace zel
