// A user of the process-wide binding: takes one reference while it lives and keeps its own
// copies of the library's operations.
#pragma once

#include "comm/bd_api_base.h"
#include "comm/sized_read.h"

namespace zel {

class CBdApi {
  public:
    // driverLibrary: the driver's own library (CBaseInfo::BdApiLibrary of the printer, found by
    // the creator on its own thread), loaded only when this user is the one that binds; empty:
    // "BDAPI.DLL" alone.
    explicit CBdApi(const std::wstring& driverLibrary);
    virtual ~CBdApi();
    CBdApi(const CBdApi&) = delete;
    CBdApi& operator=(const CBdApi&) = delete;

    bool IsEnabled() const { return m_bEnable; }
    CBdApiBase& Base() const { return *m_pBase; }

    // Straight through to the library; -15 without a binding.
    int BDCloseChannel(int handle);
    int BDGetStatus(int handle, void* buffer, int* size);

    // One status reply by the size protocol; the bytes are what the library says it sent.
    SizedRead ReadStatusReply(int handle);

  protected:
    CBdApiBase* m_pBase;
    BdOperations m_operations;
    bool m_bEnable = false;
};

constexpr int kBdNoBinding = -15;

}  // namespace zel
