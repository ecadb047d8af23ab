// The POSIX thread functions that the compiler's runtime calls from inside a library: the
// registration of exception frames (i386), the emulated thread-local storage behind exception
// handling, the emergency exception pool and std::mutex. They take the place of the MinGW thread
// library's, which a library linked with the static runtime cannot give back: that one takes a
// thread-local slot, and an event and a duplicated thread handle for every thread that enters it,
// and frees none of them when the library is unloaded, so that a caller loading the library per
// call runs out of slots after about a thousand loads.
//
// Here a mutex is a slim reader/writer lock held in the mutex word itself (a lock's states never
// take the static initialisers' values, -1 to -3: that would need a wait block at the top of the
// address space, or under Wine some 65,000 waiting threads) and a once-flag a state in its own
// word: neither needs memory or a handle. A key is a thread-local slot of the library; the values
// set under it are listed, so that those of threads that end are destroyed when they end and
// those of the threads still running when the library is unloaded are destroyed then, and the
// slot is freed (zel::ReleaseThreadKeys). Only plain mutexes are supported: a recursive or
// error-checking one is refused when locked. What needs the rest of the thread library
// (std::thread, guarded function-local statics) does not link beside these functions.
#include "foundation/runtime_threads.h"

#include <windows.h>

#include <pthread.h>

#include <cerrno>

namespace {

static_assert(sizeof(pthread_mutex_t) == sizeof(SRWLOCK), "a mutex word holds a lock");

// The static initialisers of the thread library's header: -1 plain, -2 and -3 the others.
bool IsStaticInitializer(pthread_mutex_t value) {
    return value == PTHREAD_MUTEX_INITIALIZER || value == PTHREAD_RECURSIVE_MUTEX_INITIALIZER ||
           value == PTHREAD_ERRORCHECK_MUTEX_INITIALIZER;
}

// The lock in a mutex word, turning a plain static initialiser into an unlocked lock first.
// Nullptr for a recursive or error-checking initialiser.
PSRWLOCK LockOf(pthread_mutex_t* mutex) {
    auto word = reinterpret_cast<void* volatile*>(mutex);
    const pthread_mutex_t value = reinterpret_cast<pthread_mutex_t>(*word);
    if (IsStaticInitializer(value)) {
        if (value != PTHREAD_MUTEX_INITIALIZER) return nullptr;
        InterlockedCompareExchangePointer(word, nullptr, reinterpret_cast<void*>(value));
    }
    return reinterpret_cast<PSRWLOCK>(mutex);
}

// pthread_once's states; 1 is what the thread library's header calls done as well.
constexpr LONG kOnceNotRun = 0;
constexpr LONG kOnceDone = 1;
constexpr LONG kOnceRunning = 2;

constexpr unsigned kMaxKeys = 16;
constexpr int kDestructorRounds = 4;

// One thread's value under one key; the key's slot of that thread points to it.
struct KeyValue {
    void* value;
    KeyValue* previous;
    KeyValue* next;
};

struct Key {
    bool inUse;
    DWORD slot;
    void (*destructor)(void*);
    KeyValue* values;  // of every thread that has one
};

SRWLOCK g_keysLock = SRWLOCK_INIT;
Key g_keys[kMaxKeys];

// Keeps the thread's last error across a thread-local slot read or write, which clear it: the
// runtime reads its slots between a failing call and the caller's GetLastError.
class LastErrorKept {
  public:
    LastErrorKept() : m_error(GetLastError()) {}
    ~LastErrorKept() { SetLastError(m_error); }
    LastErrorKept(const LastErrorKept&) = delete;
    LastErrorKept& operator=(const LastErrorKept&) = delete;

  private:
    DWORD m_error;
};

void Unlink(Key& key, KeyValue* entry) {
    if (entry->previous != nullptr) entry->previous->next = entry->next;
    if (entry->next != nullptr) entry->next->previous = entry->previous;
    if (key.values == entry) key.values = entry->next;
}

}  // namespace

extern "C" {

int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* attributes) {
    if (attributes != nullptr) return ENOTSUP;  // what asks for a type asks for another kind
    InitializeSRWLock(reinterpret_cast<PSRWLOCK>(mutex));
    return 0;
}

int pthread_mutex_destroy(pthread_mutex_t* mutex) {
    PSRWLOCK lock = LockOf(mutex);
    if (lock == nullptr) return 0;
    if (!TryAcquireSRWLockExclusive(lock)) return EBUSY;
    ReleaseSRWLockExclusive(lock);
    return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
    PSRWLOCK lock = LockOf(mutex);
    if (lock == nullptr) return EINVAL;
    AcquireSRWLockExclusive(lock);
    return 0;
}

int pthread_mutex_trylock(pthread_mutex_t* mutex) {
    PSRWLOCK lock = LockOf(mutex);
    if (lock == nullptr) return EINVAL;
    return TryAcquireSRWLockExclusive(lock) ? 0 : EBUSY;
}

int pthread_mutex_unlock(pthread_mutex_t* mutex) {
    PSRWLOCK lock = LockOf(mutex);
    if (lock == nullptr) return EINVAL;
    ReleaseSRWLockExclusive(lock);
    return 0;
}

int pthread_once(pthread_once_t* once, void (*function)(void)) {
    if (once == nullptr || function == nullptr) return EINVAL;
    for (unsigned round = 0;; ++round) {
        const LONG state = InterlockedCompareExchange(once, kOnceRunning, kOnceNotRun);
        if (state == kOnceDone) return 0;
        if (state == kOnceNotRun) {
            function();
            InterlockedExchange(once, kOnceDone);
            return 0;
        }
        // Another thread runs the function (briefly: the runtime's set-ups).
        Sleep(round < 100 ? 0 : 1);
    }
}

int pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
    if (key == nullptr) return EINVAL;
    AcquireSRWLockExclusive(&g_keysLock);
    int result = EAGAIN;
    for (unsigned index = 0; index < kMaxKeys; ++index) {
        if (g_keys[index].inUse) continue;
        const DWORD slot = TlsAlloc();
        if (slot == TLS_OUT_OF_INDEXES) break;
        g_keys[index] = Key{true, slot, destructor, nullptr};
        *key = index;
        result = 0;
        break;
    }
    ReleaseSRWLockExclusive(&g_keysLock);
    return result;
}

// Like POSIX, deleting a key destroys none of its values.
int pthread_key_delete(pthread_key_t key) {
    if (key >= kMaxKeys) return EINVAL;
    AcquireSRWLockExclusive(&g_keysLock);
    Key& entry = g_keys[key];
    const bool inUse = entry.inUse;
    if (inUse) {
        while (entry.values != nullptr) {
            KeyValue* value = entry.values;
            entry.values = value->next;
            HeapFree(GetProcessHeap(), 0, value);
        }
        TlsFree(entry.slot);
        entry = Key{};
    }
    ReleaseSRWLockExclusive(&g_keysLock);
    return inUse ? 0 : EINVAL;
}

void* pthread_getspecific(pthread_key_t key) {
    if (key >= kMaxKeys || !g_keys[key].inUse) return nullptr;
    LastErrorKept lastError;
    auto entry = static_cast<KeyValue*>(TlsGetValue(g_keys[key].slot));
    return entry != nullptr ? entry->value : nullptr;
}

int pthread_setspecific(pthread_key_t key, const void* value) {
    if (key >= kMaxKeys || !g_keys[key].inUse) return EINVAL;
    LastErrorKept lastError;
    Key& owner = g_keys[key];
    auto entry = static_cast<KeyValue*>(TlsGetValue(owner.slot));
    if (entry == nullptr) {
        if (value == nullptr) return 0;
        entry = static_cast<KeyValue*>(HeapAlloc(GetProcessHeap(), 0, sizeof(KeyValue)));
        if (entry == nullptr) return ENOMEM;
        AcquireSRWLockExclusive(&g_keysLock);
        *entry = KeyValue{nullptr, nullptr, owner.values};
        if (owner.values != nullptr) owner.values->previous = entry;
        owner.values = entry;
        ReleaseSRWLockExclusive(&g_keysLock);
        if (!TlsSetValue(owner.slot, entry)) {
            AcquireSRWLockExclusive(&g_keysLock);
            Unlink(owner, entry);
            ReleaseSRWLockExclusive(&g_keysLock);
            HeapFree(GetProcessHeap(), 0, entry);
            return ENOMEM;
        }
    }
    entry->value = const_cast<void*>(value);
    return 0;
}

}  // extern "C"

namespace zel {

void ReleaseThreadValues() {
    // A destructor may set values again: a few rounds, as POSIX does.
    for (int round = 0; round < kDestructorRounds; ++round) {
        bool destroyedAny = false;
        for (unsigned index = 0; index < kMaxKeys; ++index) {
            AcquireSRWLockShared(&g_keysLock);
            const Key key = g_keys[index];
            ReleaseSRWLockShared(&g_keysLock);
            if (!key.inUse) continue;
            auto entry = static_cast<KeyValue*>(TlsGetValue(key.slot));
            if (entry == nullptr || entry->value == nullptr) continue;
            void* value = entry->value;
            entry->value = nullptr;
            if (key.destructor != nullptr) {
                key.destructor(value);
                destroyedAny = true;
            }
        }
        if (!destroyedAny) break;
    }
    AcquireSRWLockExclusive(&g_keysLock);
    for (Key& key : g_keys) {
        if (!key.inUse) continue;
        auto entry = static_cast<KeyValue*>(TlsGetValue(key.slot));
        if (entry == nullptr) continue;
        Unlink(key, entry);
        TlsSetValue(key.slot, nullptr);
        HeapFree(GetProcessHeap(), 0, entry);
    }
    ReleaseSRWLockExclusive(&g_keysLock);
}

void ReleaseThreadKeys() {
    for (Key& key : g_keys) {
        if (!key.inUse) continue;
        while (key.values != nullptr) {
            KeyValue* entry = key.values;
            key.values = entry->next;
            if (entry->value != nullptr && key.destructor != nullptr) key.destructor(entry->value);
            HeapFree(GetProcessHeap(), 0, entry);
        }
        TlsFree(key.slot);
        key = Key{};
    }
}

}  // namespace zel
