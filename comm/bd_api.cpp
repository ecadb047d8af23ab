#include "comm/bd_api.h"

#include <new>

#include "comm/guarded_bd_call.h"
#include "foundation/trace.h"

namespace zel {

CBdApi::CBdApi(const std::wstring& driverLibrary) : m_pBase(&BdApiBase()) {
    // With the reference taken no release can run; Initialize binds when nobody has yet.
    m_pBase->AddReference();
    m_pBase->Initialize(driverLibrary);
    m_operations = m_pBase->Operations();
    // Every operation but the channel list, which only the binding asks for.
    m_bEnable = m_pBase->IsEnabled() && m_operations.initialize && m_operations.release &&
                m_operations.openChannel && m_operations.closeChannel && m_operations.getStatus &&
                m_operations.getDeviceId && m_operations.send && m_operations.receive &&
                m_operations.receiveCancel && m_operations.setOption && m_operations.getOption;
}

CBdApi::~CBdApi() {
    if (m_pBase->ReleaseReference() == 0) m_pBase->Destroy();
}

int CBdApi::BDCloseChannel(int handle) {
    TraceScope scope(L"CBdApi::BDCloseChannel");
    if (!m_bEnable) return kBdNoBinding;
    const BdCloseChannelFn close = m_operations.closeChannel;
    return GuardedBdCall(scope, L"BDCloseChannel", [&] { return close(handle); });
}

int CBdApi::BDGetStatus(int handle, void* buffer, int* size) {
    TraceScope scope(L"CBdApi::BDGetStatus");
    if (!m_bEnable) return kBdNoBinding;
    const BdGetStatusFn getStatus = m_operations.getStatus;
    return GuardedBdCall(scope, L"BDGetStatus", [&] { return getStatus(handle, buffer, size); });
}

CBdApi::StatusRead CBdApi::ReadStatusReply(int handle, std::vector<BYTE>* reply) {
    auto judge = [](int answer, bool second) {
        if (answer == 0) return StatusRead{StatusRead::Nothing, answer, second, 0};
        if (answer == kBdStatusBusy) return StatusRead{StatusRead::Busy, answer, second, 0};
        return StatusRead{StatusRead::Failed, answer, second, 0};
    };
    int size = 0;
    int answer = BDGetStatus(handle, nullptr, &size);
    if (answer == 0 || (answer < 0 && answer != kBdNeedBuffer)) return judge(answer, false);
    if (size <= 0) return judge(0, false);
    try {
        reply->assign(static_cast<size_t>(size) + 1, 0);
    } catch (const std::bad_alloc&) {
        return StatusRead{StatusRead::NoMemory, answer, false, 0};
    }
    int filled = size;
    answer = BDGetStatus(handle, reply->data(), &filled);
    if (answer <= 0) return judge(answer, true);
    return StatusRead{StatusRead::Read, answer, true, size};
}

}  // namespace zel
