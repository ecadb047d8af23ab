/*
 * CBdApi is one user of the process-wide BD binding. The constructor takes a reference, asks the
 * shared base to bind and copies its operation table. The object is enabled only when the base is
 * enabled and every operation this class or its heirs use is present. Each call returns
 * kBdNoBinding when the object is disabled, or passes through GuardedBdCall. The destructor that
 * drops the last reference destroys the shared binding.
 */
#include "comm/bd_api.h"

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
    // When no references remain, the binding is torn down; Destroy checks the count again under
    // its own lock.
    if (m_pBase->ReleaseReference() == 0) m_pBase->Destroy();
}

int CBdApi::BDCloseChannel(int handle) {
    TraceScope scope(L"CBdApi::BDCloseChannel");
    if (!m_bEnable) return kBdNoBinding;
    // The pointer is copied from this object's table, which later changes to the base do not
    // affect.
    const BdCloseChannelFn close = m_operations.closeChannel;
    return GuardedBdCall(scope, L"BDCloseChannel", [&] { return close(handle); });
}

int CBdApi::BDGetStatus(int handle, void* buffer, int* size) {
    TraceScope scope(L"CBdApi::BDGetStatus");
    if (!m_bEnable) return kBdNoBinding;
    const BdGetStatusFn getStatus = m_operations.getStatus;
    return GuardedBdCall(scope, L"BDGetStatus", [&] { return getStatus(handle, buffer, size); });
}

SizedRead CBdApi::ReadStatusReply(int handle) {
    // The reply goes through ReadSized in its byte-count mode, so the returned length is the one
    // the library reports for BDGetStatus.
    return ReadSized(SizedAnswer::ByteCount,
                     [&](void* buffer, int* size) { return BDGetStatus(handle, buffer, size); });
}

}  // namespace zel
