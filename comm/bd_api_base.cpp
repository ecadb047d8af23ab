/*
 * Holds the single process-wide binding to the BD library; BdApiBase returns it. Initialize runs
 * under m_csInitialize. It loads the driver's library, falling back to BDAPI.DLL, binds all twelve
 * entries or none, and calls BDInitialize until it has answered once; the binding is enabled only
 * when that answer is 0. Channel lists and device IDs are cached per kind and lower-cased printer
 * name, each cache under its own critical section. Destroy, called when the last user leaves,
 * clears the channel cache, calls BDRelease, frees the library and resets the state, so a later
 * Initialize binds again.
 */
#include "comm/bd_api_base.h"

#include <cstring>
#include <cwctype>
#include <new>

#include "comm/guarded_bd_call.h"
#include "comm/library_name.h"
#include "comm/sized_read.h"
#include "foundation/outside_library.h"
#include "foundation/proc_binding.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// This static instance's destructor runs when the module unloads.
CBdApiBase g_bdApiBase;

class CriticalSectionLock {
  public:
    explicit CriticalSectionLock(CRITICAL_SECTION* section) : m_section(section) {
        EnterCriticalSection(m_section);
    }
    ~CriticalSectionLock() { LeaveCriticalSection(m_section); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

  private:
    CRITICAL_SECTION* m_section;
};

bool CreateLock(CRITICAL_SECTION* section) {
    // A failure is recorded in the flags, and the methods that need the lock then refuse to work.
    return InitializeCriticalSectionAndSpinCount(section, 0) != FALSE;
}

}  // namespace

CBdApiBase& BdApiBase() { return g_bdApiBase; }

CBdApiBase::CBdApiBase() {
    // InitializeCriticalSection reports no failure; only the other two locks are checked.
    InitializeCriticalSection(&m_csInitialize);
    m_bCsBDGetAvailableChannel = CreateLock(&m_CsBDGetAvailableChannel);
    m_bCsBDGetDeviceID = CreateLock(&m_CsBDGetDeviceID);
}

CBdApiBase::~CBdApiBase() {
    // No library is released or unloaded here: this runs under the loader lock, where neither
    // is safe. Users that ended properly have released it already.
    if (m_bCsBDGetAvailableChannel) DeleteCriticalSection(&m_CsBDGetAvailableChannel);
    if (m_bCsBDGetDeviceID) DeleteCriticalSection(&m_CsBDGetDeviceID);
    DeleteCriticalSection(&m_csInitialize);
}

CBdApiBase::PrinterKey CBdApiBase::KeyOf(int kind, const std::wstring& name) {
    std::wstring folded(name);
    // Each character is lower-cased, so "Printer" and "PRINTER" share one cache entry.
    for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towlower(c));
    return {kind, folded};
}

BdOperations CBdApiBase::Operations() {
    CriticalSectionLock lock(&m_csInitialize);
    // The copy is made under the lock, so it never mixes a table from before and after Initialize
    // or Destroy.
    return m_operations;
}

bool CBdApiBase::Bind() {
    BdOperations ops;
    const bool bound = BindProc(m_hInst, "BDInitialize", &ops.initialize) &&
                       BindProc(m_hInst, "BDRelease", &ops.release) &&
                       BindProc(m_hInst, "BDGetAvailableChannel", &ops.getAvailableChannel) &&
                       BindProc(m_hInst, "BDOpenChannel", &ops.openChannel) &&
                       BindProc(m_hInst, "BDCloseChannel", &ops.closeChannel) &&
                       BindProc(m_hInst, "BDGetStatus", &ops.getStatus) &&
                       BindProc(m_hInst, "BDGetDeviceID", &ops.getDeviceId) &&
                       BindProc(m_hInst, "BDSend", &ops.send) &&
                       BindProc(m_hInst, "BDReceive", &ops.receive) &&
                       BindProc(m_hInst, "BDReceiveCancel", &ops.receiveCancel) &&
                       BindProc(m_hInst, "BDSetOption", &ops.setOption) &&
                       BindProc(m_hInst, "BDGetOption", &ops.getOption);
    // The table is all or nothing: one missing entry leaves every pointer null.
    m_operations = bound ? ops : BdOperations();
    return bound;
}

int CBdApiBase::Initialize(const std::wstring& driverLibrary) {
    TraceScope scope(L"CBdApiBase::Initialize");
    // Without both locks, nothing is loaded and 0 (not enabled) is returned.
    if (!m_bCsBDGetAvailableChannel || !m_bCsBDGetDeviceID) {
        if (!m_bCsBDGetAvailableChannel) TraceWrite(scope, L"m_CsBDGetAvailableChannel failed\n");
        if (!m_bCsBDGetDeviceID) TraceWrite(scope, L"m_CsBDGetDeviceID failed\n");
        return 0;
    }
    CriticalSectionLock lock(&m_csInitialize);
    // The driver library is tried only while nothing is loaded. Once a library is loaded, later
    // users' libraries are ignored.
    if (m_hInst == nullptr && !driverLibrary.empty()) {
        m_hInst = LoadOutsideLibrary(driverLibrary);
        TraceWrite(scope, L"LoadLibrary(%ls) = %p\n", driverLibrary.c_str(),
                   static_cast<void*>(m_hInst));
    }
    // BDAPI.DLL is used when the driver library is empty or fails to load.
    if (m_hInst == nullptr) {
        m_hInst = LoadOutsideLibrary(L"BDAPI.DLL");
        TraceWrite(scope, L"LoadLibrary(BDAPI.DLL) = %p\n", static_cast<void*>(m_hInst));
    }
    // m_hBdApi stays negative until BDInitialize has answered; Destroy sets it back to -1. A
    // negative answer or a failed bind is retried by the next Initialize, while a positive answer
    // is not retried and leaves the binding disabled.
    if (m_hBdApi < 0 && m_hInst != nullptr) {
        if (Bind()) {
            const BdInitializeFn initialize = m_operations.initialize;
            m_hBdApi = GuardedBdCall(scope, L"BDInitialize", [&] { return initialize(); });
            m_bEnable = m_hBdApi == 0 ? 1 : 0;
            TraceWrite(scope, L"After:BDInitialize(), m_hBdApi : %d, m_bEnable : %d\n", m_hBdApi,
                       m_bEnable.load());
        } else {
            TraceWrite(scope, L"Error : an operation is missing\n");
            m_bEnable = 0;
        }
    }
    return m_bEnable;
}

void CBdApiBase::Destroy() {
    TraceScope scope(L"CBdApiBase::Destroy");
    CriticalSectionLock lock(&m_csInitialize);
    // While any reference is held, the binding stays.
    if (m_references != 0) return;
    if (m_bCsBDGetAvailableChannel) {
        CriticalSectionLock listLock(&m_CsBDGetAvailableChannel);
        m_channelLists.clear();
    }
    // BDRelease is called only after BDInitialize gave a non-negative answer.
    if (m_hBdApi >= 0 && m_operations.release != nullptr) {
        const BdReleaseFn release = m_operations.release;
        GuardedBdCall(scope, L"BDRelease", [&] { return release(); });
    }
    if (m_hInst != nullptr) FreeLibrary(m_hInst);
    m_hInst = nullptr;
    // The device-ID cache is not cleared here.
    m_operations = BdOperations();
    m_hBdApi = -1;
    m_bEnable = 0;
}

int CBdApiBase::BDGetAvailableChannel(int kind, const std::wstring& name,
                                      std::vector<BdChannelEntry>* entries) {
    TraceScope scope(L"CBdApiBase::BDGetAvailableChannel");
    if (!m_bCsBDGetAvailableChannel) return -1;
    CriticalSectionLock lock(&m_CsBDGetAvailableChannel);
    // Enablement is checked under the list lock.
    if (!IsEnabled() || name.empty()) return -1;
    const PrinterKey key = KeyOf(kind, name);
    const auto cached = m_channelLists.find(key);
    if (cached != m_channelLists.end()) {
        *entries = cached->second;
        return static_cast<int>(entries->size());
    }
    std::string libraryName;
    // If the name cannot be converted, -1 is returned; the error is only traced.
    if (!ToLibraryName(name, &libraryName)) {
        TraceWrite(scope, L"PrinterName Convert Error : %d\n", static_cast<int>(GetLastError()));
        return -1;
    }
    const BdGetAvailableChannelFn ask = m_operations.getAvailableChannel;
    const SizedRead read = ReadSized(
        SizedAnswer::EntryCount,
        [&](void* buffer, int* size) {
            return GuardedBdCall(scope, L"BDGetAvailableChannel",
                                 [&] { return ask(kind, libraryName.c_str(), buffer, size); });
        },
        sizeof(BdChannelEntry));
    // A negative library answer is passed on; any other failure becomes -1.
    if (!read.Received()) return read.answer < 0 ? read.answer : -1;
    const size_t count = read.length / sizeof(BdChannelEntry);
    std::vector<BdChannelEntry> list(count);
    std::memcpy(list.data(), read.bytes.data(), read.length);
    TraceWrite(scope, L"channels = %d\n", static_cast<int>(count));
    // The list is cached before it is moved out, so the next call for this key is served from the
    // cache.
    m_channelLists[key] = list;
    *entries = std::move(list);
    return static_cast<int>(count);
}

std::string CBdApiBase::BDGetDeviceID(int kind, const std::wstring& name) {
    TraceScope scope(L"CBdApiBase::BDGetDeviceID");
    if (!m_bCsBDGetDeviceID) return std::string();
    CriticalSectionLock lock(&m_CsBDGetDeviceID);
    if (!IsEnabled() || name.empty()) return std::string();
    const PrinterKey key = KeyOf(kind, name);
    const auto cached = m_deviceIds.find(key);
    // A cached empty ID counts as missing, and the library is asked again.
    if (cached != m_deviceIds.end() && !cached->second.empty()) return cached->second;
    std::string libraryName;
    if (!ToLibraryName(name, &libraryName)) {
        TraceWrite(scope, L"PrinterName Convert Error : %d\n", static_cast<int>(GetLastError()));
        return std::string();
    }
    const BdGetDeviceIdFn ask = m_operations.getDeviceId;
    const SizedRead read = ReadSized(SizedAnswer::TextWritten, [&](void* buffer, int* size) {
        return GuardedBdCall(scope, L"BDGetDeviceID", [&] {
            return ask(kind, libraryName.c_str(), static_cast<char*>(buffer), size);
        });
    });
    // The last answer is kept even when the read fails.
    m_lastDeviceIdResult = read.answer;
    if (!read.Received() || read.answer != 0) return std::string();
    // The ID is built from the reported length, not from a terminator.
    const std::string deviceId(reinterpret_cast<const char*>(read.bytes.data()), read.length);
    TraceWrite(scope, L"DeviceID : %ls\n", FromSystemCodePage(deviceId).c_str());
    m_deviceIds[key] = deviceId;
    return deviceId;
}

int CBdApiBase::BDOpenChannel(int kind, const std::wstring& name, DWORD channelId) {
    TraceScope scope(L"CBdApiBase::BDOpenChannel");
    // Opening uses no lock and no cache: every call reaches the library.
    if (!IsEnabled() || name.empty()) return -1;
    std::string libraryName;
    if (!ToLibraryName(name, &libraryName)) {
        TraceWrite(scope, L"PrinterName Convert Error : %d\n", static_cast<int>(GetLastError()));
        return -1;
    }
    const BdOpenChannelFn open = m_operations.openChannel;
    return GuardedBdCall(scope, L"BDOpenChannel",
                         [&] { return open(kind, libraryName.c_str(), channelId); });
}

// Each cache is cleared under its own lock.
void CBdApiBase::ForgetCachesForTests() {
    {
        CriticalSectionLock lock(&m_CsBDGetAvailableChannel);
        m_channelLists.clear();
    }
    CriticalSectionLock lock(&m_CsBDGetDeviceID);
    m_deviceIds.clear();
}

}  // namespace zel
