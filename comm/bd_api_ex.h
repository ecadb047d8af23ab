// A channel user that sends printer commands and reads their replies on a local channel.
#pragma once

#include <windows.h>

#include <string>

#include "comm/bd_api_channel.h"
#include "comm/printer_command.h"

namespace zel {

constexpr DWORD kCommandChannel = 0x10000005;
constexpr DWORD kNetworkChannel = 0x4;
constexpr WORD kModeCommandBits = 0x3;  // a command channel is offered with both
constexpr int kNoOpenChannel = -16;
constexpr DWORD kLocalReplyWaitMs = 5000;
constexpr DWORD kNetworkReplyWaitMs = 2000;

class CBdApiEx : public CBdApiChannel {
  public:
    // driverLibrary as for CBdApi; kind and name as for CBdApiChannel (no channel selected).
    CBdApiEx(const std::wstring& driverLibrary, int kind, const std::wstring& name);
    ~CBdApiEx() override;

    // The reply's length (reply filled), 0 when nothing arrived, or a negative error.
    virtual int GetPrinterReply(CommandBytes* reply);
    // Sends "ex" as it is; as CommonBDSend.
    virtual int GetCsicReplacementReset(CommandBytes* reply);

    // -16 without an open channel; BDSend's negative answer; else GetPrinterReply's result.
    int CommonBDSend(const uint8_t* bytes, int count, CommandBytes* reply);

    // Straight through to the library, guarded; -15 without a binding.
    int BDSend(int handle, const void* bytes, int count);
    int BDReceive(int handle, void* buffer, int* size, int waitMs);
    int BDReceiveCancel(int handle);

  protected:
    // One reply by the receive size protocol, each receive waiting at most waitMs.
    int ReceiveReply(DWORD waitMs, CommandBytes* reply);
};

}  // namespace zel
