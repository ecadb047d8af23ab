#include "foundation/lookup_scope.h"

#include <windows.h>

#include <new>

namespace zel {
namespace {

// One thread-local slot for the whole library, taken at load and given back at unload: the
// compiler's own thread-local variables would take a slot per load that is never returned.
class ThreadSlot {
  public:
    ThreadSlot() {
        const DWORD index = TlsAlloc();
        if (index != TLS_OUT_OF_INDEXES) m_slot = index + 1;
    }
    ~ThreadSlot() {
        if (m_slot != 0) TlsFree(m_slot - 1);
        m_slot = 0;
    }
    ThreadSlot(const ThreadSlot&) = delete;
    ThreadSlot& operator=(const ThreadSlot&) = delete;

    LookupMemo* Get() const {
        return m_slot == 0 ? nullptr : static_cast<LookupMemo*>(TlsGetValue(m_slot - 1));
    }
    bool Set(LookupMemo* memo) const {
        return m_slot != 0 && TlsSetValue(m_slot - 1, memo) != FALSE;
    }

  private:
    // The slot's index plus one; 0 (also before construction) means none.
    DWORD m_slot = 0;
};

ThreadSlot g_slot;

}  // namespace

LookupScope::LookupScope() {
    if (g_slot.Get() != nullptr) return;
    // Without memory (none left, or no slot) lookups simply ask the spooler each time.
    LookupMemo* memo = new (std::nothrow) LookupMemo();
    if (memo == nullptr) return;
    if (!g_slot.Set(memo)) {
        delete memo;
        return;
    }
    m_outermost = true;
}

LookupScope::~LookupScope() {
    if (!m_outermost) return;
    LookupMemo* memo = g_slot.Get();
    g_slot.Set(nullptr);
    delete memo;
}

LookupMemo* CurrentLookupMemo() { return g_slot.Get(); }

}  // namespace zel
