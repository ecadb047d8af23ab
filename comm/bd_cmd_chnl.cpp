/*
 * Runs a command channel on a worker thread. Other threads queue request bytes, either directly or
 * through the builders that route commands for channel 0x4. The thread opens the first listed
 * channel offered with both command mode bits, sends the front request, moves the finished
 * exchange to the reply queue, reports it, and only then pops the request, pausing m_dwPauseMs
 * between passes. m_csSend guards the send queue and m_csReply the reply queue, while m_bRunning
 * and the manual-reset stop event let EndBlockingThread cut any pause short. m_openHandle and
 * m_route publish the thread's channel state, and m_route decides how job resets and queued
 * commands are built.
 */
#include "comm/bd_cmd_chnl.h"

#include <process.h>

#include <iterator>

#include "comm/snmp_packet.h"
#include "foundation/trace.h"

namespace zel {
namespace {

constexpr DWORD kStartDelayMs = 500;
constexpr DWORD kWindowPauseMs = 1000;
constexpr DWORD kCallbackPauseMs = 500;

// Holds a critical section for one scope.
class SectionLock {
  public:
    explicit SectionLock(CRITICAL_SECTION* section) : m_section(section) {
        EnterCriticalSection(m_section);
    }
    ~SectionLock() { LeaveCriticalSection(m_section); }
    SectionLock(const SectionLock&) = delete;
    SectionLock& operator=(const SectionLock&) = delete;

  private:
    CRITICAL_SECTION* m_section;
};

}  // namespace

// The stop event is manual-reset, so one SetEvent wakes every later wait until Start resets it; a
// failed creation leaves it null, and Start then refuses.
CBdCmdChnl::CBdCmdChnl(const std::wstring& driverLibrary, int kind, const std::wstring& name)
    : CBdApiEx2(driverLibrary, kind, name),
      m_hStopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    InitializeCriticalSection(&m_csSend);
    InitializeCriticalSection(&m_csReply);
}

CBdCmdChnl::~CBdCmdChnl() {
    // The thread is joined before the channel is closed, so it cannot use the handle after
    // CloseChannel.
    EndBlockingThread(1);
    // Any reply still pending on the channel is cancelled before it is closed.
    if (m_hChannel > 0) BDReceiveCancel(m_hChannel);
    CloseChannel();
    m_openHandle = 0;
    if (m_hStopEvent != nullptr) CloseHandle(m_hStopEvent);
    DeleteCriticalSection(&m_csReply);
    DeleteCriticalSection(&m_csSend);
}

bool CBdCmdChnl::StartBlockingThread(HWND target, const DWORD* channelIds, int sizeInBytes) {
    if (m_bRunning != 0) return true;
    if (channelIds != nullptr && sizeInBytes > 0) {
        // sizeInBytes counts bytes: 12 bytes give three ids, and a remainder below four bytes is
        // dropped. The ids are added after any already listed.
        const size_t count = static_cast<size_t>(sizeInBytes) / sizeof(DWORD);
        // Ids after a 0 would never be tried: the list ends at its first 0.
        for (size_t i = 0; i < count && channelIds[i] != 0; ++i)
            m_channelIds.push_back(channelIds[i]);
    }
    return Start(target, nullptr, nullptr, kWindowPauseMs);
}

bool CBdCmdChnl::StartBlockingThread(HWND target, CommandCallback callback, void* userData) {
    if (m_bRunning != 0) return true;
    // A callback gets the shorter 500 ms pause between passes, a window 1000 ms.
    return Start(target, callback, userData,
                 callback != nullptr ? kCallbackPauseMs : kWindowPauseMs);
}

bool CBdCmdChnl::Start(HWND target, CommandCallback callback, void* userData, DWORD pauseMs) {
    TraceScope scope(L"CBdCmdChnl::StartBlockingThread");
    if (m_hStopEvent == nullptr) return false;
    // Only an earlier thread's end empties the queues: what was queued before the first start
    // is sent once the channel opens.
    if (m_hThread != nullptr) EndBlockingThread(1);
    // These fields are written before the thread starts and are read by it without a lock.
    m_hWnd = target;
    m_callback = callback;
    m_userData = userData;
    m_dwPauseMs = pauseMs;
    // The event is reset before m_bRunning is set, so a stop signalled by an earlier
    // EndBlockingThread does not end the new thread's first wait.
    ResetEvent(m_hStopEvent);
    m_bRunning = 1;
    const uintptr_t thread = _beginthreadex(nullptr, 0, &ThreadEntry, this, 0, nullptr);
    // _beginthreadex answers 0 on failure, and the object is then left stopped.
    if (thread == 0) {
        m_bRunning = 0;
        TraceWrite(scope, L"Error : thread not started\n");
        return false;
    }
    m_hThread = reinterpret_cast<HANDLE>(thread);
    return true;
}

void CBdCmdChnl::EndBlockingThread(int wait) {
    // m_bRunning is cleared before the event is set, so a woken WaitWhileRunning reads 0 and the
    // loop ends.
    m_bRunning = 0;
    if (m_hStopEvent != nullptr) SetEvent(m_hStopEvent);
    // A wait other than 1 only signals the thread; its handle is kept, and the next Start or the
    // destructor joins it.
    if (wait == 1 && m_hThread != nullptr) {
        // A reply being waited for is given up, so that the thread ends at once.
        const int handle = m_openHandle;
        if (handle > 0) BDReceiveCancel(handle);
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    {
        // Queued requests and untaken replies are dropped on every stop, whether or not the thread
        // was joined.
        SectionLock lock(&m_csSend);
        m_sendQueue.clear();
    }
    SectionLock lock(&m_csReply);
    m_replyQueue.clear();
}

unsigned __stdcall CBdCmdChnl::ThreadEntry(void* self) {
    static_cast<CBdCmdChnl*>(self)->BdBlockingThreadMain();
    return 0;
}

bool CBdCmdChnl::WaitWhileRunning(DWORD milliseconds) {
    // When stopped this answers false at once. Otherwise it waits up to the given time, cut short
    // by the stop event, and tells whether the object is still running.
    if (m_bRunning == 0) return false;
    WaitForSingleObject(m_hStopEvent, milliseconds);
    return m_bRunning != 0;
}

void CBdCmdChnl::Report(int result) {
    const int handle = m_hChannel > 0 ? m_hChannel : 0;
    // A window takes precedence, and PostMessage does not wait; the callback runs only when no
    // window was given, and then on the worker thread.
    if (m_hWnd != nullptr) {
        PostMessageW(m_hWnd, WM_RESULT_BDSENDREV, static_cast<WPARAM>(handle),
                     static_cast<LPARAM>(result));
    } else if (m_callback != nullptr) {
        m_callback(m_userData, WM_RESULT_BDSENDREV, handle, result);
    }
}

bool CBdCmdChnl::OpenCommandChannel(const TraceScope& scope) {
    // The callback overload adds no ids, so unless an earlier window start filled the list, each
    // pass logs this and retries after the pause.
    if (m_channelIds.empty()) {
        TraceWrite(scope, L"Channel selected table NULL\n");
        return false;
    }
    for (DWORD id : m_channelIds) {
        if (m_bRunning == 0) return false;
        // SelectChannel answers 1 only when the id is offered with both bits of 0x3. A failed open
        // leaves m_hChannel at -1, so the next id can still be selected.
        if (SelectChannel(id, kModeCommandBits) == 1 && OpenChannel() > 0) {
            m_openHandle = m_hChannel;
            // Only channel 0x4 gets a print server type; otherwise m_route keeps its last value.
            if (id == kNetworkChannel) m_route = CheckPrintServer();
            return true;
        }
    }
    TraceWrite(scope, L"Channel select error\n");
    return false;
}

void CBdCmdChnl::BdBlockingThreadMain() {
    TraceScope scope(L"CBdCmdChnl::BdBlockingThreadMain");
    // The first pass waits kStartDelayMs; a stop during that wait ends the thread before any
    // channel is opened.
    if (!WaitWhileRunning(kStartDelayMs)) return;
    do {
        // continue in a do-while jumps to the condition, so a failed open or an empty queue still
        // pauses m_dwPauseMs before the next pass.
        if (m_hChannel <= 0 && !OpenCommandChannel(scope)) continue;
        BdCommandRecord record;
        {
            SectionLock lock(&m_csSend);
            if (m_sendQueue.empty()) continue;
            // The request is copied and stays at the front while it is sent, so the lock is not
            // held across the exchange and QueueRequest can append meanwhile.
            record.request = m_sendQueue.front().request;
        }
        TraceWrite(scope, L"send request is found !!\n");
        if (m_bRunning == 0) break;
        const CommandBytes masked = MaskSnmpCommunity(record.request.data(), record.request.size());
        TraceDump(scope, masked.data(), static_cast<int>(masked.size()), L"send command data:");
        record.result = CommonBDSend(record.request.data(), static_cast<int>(record.request.size()),
                                     &record.reply);
        // A reply is kept only when the result is above 0, as BdCommandRecord promises.
        if (record.result <= 0) record.reply.clear();
        const int result = record.result;
        {
            SectionLock lock(&m_csReply);
            // The record is queued before the report, so whoever receives WM_RESULT_BDSENDREV
            // finds it with TakeReply.
            m_replyQueue.push_back(std::move(record));
        }
        // A stop here leaves the request at the front, and EndBlockingThread empties the queue in
        // any case.
        if (m_bRunning == 0) break;
        Report(result);
        SectionLock lock(&m_csSend);
        // The queue is checked again because EndBlockingThread may have cleared it while the
        // exchange ran.
        if (!m_sendQueue.empty()) m_sendQueue.pop_front();
    } while (WaitWhileRunning(m_dwPauseMs));
}

bool CBdCmdChnl::QueueRequest(const uint8_t* bytes, int count) {
    // Null or empty input is refused and nothing is queued.
    if (bytes == nullptr || count <= 0) return false;
    BdCommandRecord record;
    record.request.assign(bytes, bytes + count);
    SectionLock lock(&m_csSend);
    m_sendQueue.push_back(std::move(record));
    return true;
}

CommandBytes CBdCmdChnl::Routed(const CommandBytes& command) const {
    // An empty command stays empty, and the callers then queue nothing.
    if (command.empty()) return {};
    // Only a server typed 1 gets the SNMP wrapping; type 0, an unknown type, or a channel other
    // than 0x4 sends the plain bytes.
    if (m_route == kPrintServerSnmpPath) return SnmpPacketOf(command);
    return command;
}

bool CBdCmdChnl::ResetPrinterRJ(uint32_t jobId, uint8_t type, const uint8_t* hostInformation,
                                size_t length) {
    TraceScope scope(L"CBdCmdChnl::ResetPrinterRJ");
    TraceWrite(scope, L"JobName table size = %d\n", static_cast<int>(length));
    TraceWrite(scope, L"JobNameType = %d\n", static_cast<int>(type));
    CommandBytes packet;
    // The MIB form is built for type 1 and the community-carrying network form for type 0. The
    // local form is used when no type is known, which includes any channel other than 0x4.
    switch (m_route) {
        case kPrintServerSnmpPath:
            packet = BuildNetWkRJcommandMibD4(m_community, jobId, type, hostInformation, length);
            break;
        case kPrintServerNoSnmpPath:
            packet = BuildNetWkRJcommand(m_community, jobId, type, hostInformation, length);
            break;
        default: packet = BuildLocalRJcommand(jobId, type, hostInformation, length); break;
    }
    // An empty packet means the builder refused the inputs.
    if (packet.empty()) {
        TraceWrite(scope, L"Error : job reset refused\n");
        return false;
    }
    TraceWrite(scope, L"rj command length = %d\n", static_cast<int>(packet.size()));
    return QueueRequest(packet.data(), static_cast<int>(packet.size()));
}

bool CBdCmdChnl::QueueInkInformation(int index) {
    const CommandBytes packet = Routed(MakeInkInformationCommand(index));
    return !packet.empty() && QueueRequest(packet.data(), static_cast<int>(packet.size()));
}

bool CBdCmdChnl::QueueReplacementReset() {
    const CommandBytes packet = Routed(MakeReplacementResetCommand());
    return !packet.empty() && QueueRequest(packet.data(), static_cast<int>(packet.size()));
}

// Replies come out oldest first, moved into record and removed under the reply lock.
bool CBdCmdChnl::TakeReply(BdCommandRecord* record) {
    SectionLock lock(&m_csReply);
    if (m_replyQueue.empty()) return false;
    *record = std::move(m_replyQueue.front());
    m_replyQueue.pop_front();
    return true;
}

}  // namespace zel
