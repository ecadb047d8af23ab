/*
 * Sends a command on the open channel and reads one reply in two receives: the first, with no
 * buffer, learns the reply's size, and the second fills a buffer of that size. Each library call
 * goes through GuardedBdCall and answers kBdNoBinding when the binding is not enabled.
 * CommonBDSend ties these together for the derived classes and the command thread. It needs a
 * handle from OpenChannel, sends, then waits through the virtual GetPrinterReply, which here
 * allows kLocalReplyWaitMs and which CBdApiEx2 overrides for channel 0x4.
 */
#include "comm/bd_api_ex.h"

#include <new>

#include "comm/guarded_bd_call.h"
#include "foundation/trace.h"

namespace zel {

CBdApiEx::CBdApiEx(const std::wstring& driverLibrary, int kind, const std::wstring& name)
    : CBdApiChannel(driverLibrary, kind, name) {}

CBdApiEx::~CBdApiEx() = default;

int CBdApiEx::BDSend(int handle, const void* bytes, int count) {
    TraceScope scope(L"CBdApiEx::BDSend");
    if (!m_bEnable) return kBdNoBinding;
    const BdSendFn send = m_operations.send;
    return GuardedBdCall(scope, L"BDSend", [&] { return send(handle, bytes, count); });
}

int CBdApiEx::BDReceive(int handle, void* buffer, int* size, int waitMs) {
    TraceScope scope(L"CBdApiEx::BDReceive");
    if (!m_bEnable) return kBdNoBinding;
    const BdReceiveFn receive = m_operations.receive;
    return GuardedBdCall(scope, L"BDReceive",
                         [&] { return receive(handle, buffer, size, waitMs); });
}

int CBdApiEx::BDReceiveCancel(int handle) {
    TraceScope scope(L"CBdApiEx::BDReceiveCancel");
    if (!m_bEnable) return kBdNoBinding;
    const BdReceiveCancelFn cancel = m_operations.receiveCancel;
    return GuardedBdCall(scope, L"BDReceiveCancel", [&] { return cancel(handle); });
}

int CBdApiEx::ReceiveReply(DWORD waitMs, CommandBytes* reply) {
    TraceScope scope(L"CBdApiEx::ReceiveReply");
    reply->clear();
    int size = 0;
    // The size probe passes a null buffer. A timeout means nothing arrived. Any negative answer
    // other than kBdNeedBuffer is passed back as an error, while kBdNeedBuffer or a non-negative
    // answer goes on with size as the reply's length.
    int answer = BDReceive(m_hChannel, nullptr, &size, static_cast<int>(waitMs));
    if (answer == kBdTimeout) return 0;
    if (answer < 0 && answer != kBdNeedBuffer) return answer;
    if (size <= 0) return 0;
    const size_t capacity = static_cast<size_t>(size);
    CommandBytes buffer;
    try {
        // The buffer gets one zeroed byte beyond the announced size; a failed allocation answers
        // -2 instead of letting the exception out.
        buffer.assign(capacity + 1, 0);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    int received = size;
    answer = BDReceive(m_hChannel, buffer.data(), &received, static_cast<int>(waitMs));
    if (answer == kBdTimeout) return 0;
    if (answer < 0) return answer;
    // What the library says it wrote, never more than the buffer holds.
    if (received < 0 || static_cast<size_t>(received) > capacity) {
        TraceWrite(scope, L"Error : reply of %d bytes in a buffer of %d\n", received, size);
        return kBdNeedBuffer;
    }
    buffer.resize(static_cast<size_t>(received));
    // reply was cleared at entry and is replaced only here, so every early return leaves it empty.
    reply->swap(buffer);
    return received;
}

int CBdApiEx::GetPrinterReply(CommandBytes* reply) {
    TraceScope scope(L"CBdApiEx::GetPrinterReply");
    return ReceiveReply(kLocalReplyWaitMs, reply);
}

int CBdApiEx::CommonBDSend(const uint8_t* bytes, int count, CommandBytes* reply) {
    TraceScope scope(L"CBdApiEx::CommonBDSend");
    reply->clear();
    // A handle of 0 or below means OpenChannel has not succeeded; nothing is sent.
    if (m_hChannel <= 0) return kNoOpenChannel;
    const int sent = BDSend(m_hChannel, bytes, count);
    if (sent < 0) {
        TraceWrite(scope, L"BDSend : %d\n", sent);
        return sent;
    }
    return GetPrinterReply(reply);
}

int CBdApiEx::GetCsicReplacementReset(CommandBytes* reply) {
    const CommandBytes command = MakeReplacementResetCommand();
    return CommonBDSend(command.data(), static_cast<int>(command.size()), reply);
}

}  // namespace zel
