// A user of the process-wide binding: takes one reference while it lives and keeps its own
// copies of the library's operations.
#pragma once

#include "comm/bd_api_base.h"

namespace zel {

class CBdApi {
  public:
    CBdApi();
    virtual ~CBdApi();
    CBdApi(const CBdApi&) = delete;
    CBdApi& operator=(const CBdApi&) = delete;

    bool IsEnabled() const { return m_bEnable; }
    CBdApiBase& Base() const { return *m_pBase; }

    // Straight through to the library; -15 without a binding.
    int BDCloseChannel(int handle);
    int BDGetStatus(int handle, void* buffer, int* size);

  protected:
    CBdApiBase* m_pBase;
    BdOperations m_operations;
    bool m_bEnable = false;
};

constexpr int kBdNoBinding = -15;

}  // namespace zel
