/*
 * Reads the printer's status once, on a thread of its own. StartStatusThread records where to
 * report and starts the thread. The thread waits kStartDelayMs and, if no channel is open, tries
 * the ids 0x4, 0x10000005 and 0x10010003 in order with kModeStatus, then reads one status reply
 * into m_reply. A window receives the outcome through PostMessage, or else a callback receives it.
 * WM_RESULT_BDSTCHANNEL carries the open's result when no channel could be opened; otherwise
 * WM_RESULT_BDSTATUS carries the read's result. m_bRunning and the manual-reset stop event let
 * EndStatusThread cut the start delay short, and the destructor joins the thread.
 */
#include "comm/bd_stat_channel.h"

#include <process.h>

#include <iterator>

#include "comm/status_messages.h"
#include "foundation/trace.h"

namespace zel {
namespace {

constexpr DWORD kStartDelayMs = 500;
constexpr DWORD kBaseChannels[] = {0x4, 0x10000005, 0x10010003};

}  // namespace

// Without the event StartStatusThread refuses, so no thread can run.
CBdStatChannel::CBdStatChannel(const std::wstring& driverLibrary, int kind,
                               const std::wstring& name)
    : CBdApiChannel(driverLibrary, kind, name),
      m_hStopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CBdStatChannel::~CBdStatChannel() {
    // The base destructor closes the channel after this join, so the thread never finds it closed.
    EndStatusThread(1);
    if (m_hStopEvent != nullptr) CloseHandle(m_hStopEvent);
}

bool CBdStatChannel::StartStatusThread(HWND target, StatusCallback callback, void* userData) {
    TraceScope scope(L"CBdStatChannel::StartStatusThread");
    // A running thread makes this fail, unlike the command channel, where it succeeds. The join
    // below collects the handle of a thread that has already finished.
    if (m_bRunning != 0 || m_hStopEvent == nullptr) return false;
    EndStatusThread(1);
    m_hWnd = target;
    m_callback = callback;
    m_userData = userData;
    // The event is reset before m_bRunning is set, so an earlier stop does not end the new
    // thread's start delay.
    ResetEvent(m_hStopEvent);
    m_bRunning = 1;
    const uintptr_t thread = _beginthreadex(nullptr, 0, &ThreadEntry, this, 0, nullptr);
    if (thread == 0) {
        m_bRunning = 0;
        TraceWrite(scope, L"Error : thread not started\n");
        return false;
    }
    m_hThread = reinterpret_cast<HANDLE>(thread);
    return true;
}

void CBdStatChannel::EndStatusThread(int wait) {
    m_bRunning = 0;
    if (m_hStopEvent != nullptr) SetEvent(m_hStopEvent);
    if (wait == 1 && m_hThread != nullptr) {
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
}

unsigned __stdcall CBdStatChannel::ThreadEntry(void* self) {
    auto* channel = static_cast<CBdStatChannel*>(self);
    // Nothing may leave the thread (an allocation that fails would end the process); a thread
    // that could not finish counts as stopped, so that whoever waits for its report stops waiting.
    try {
        channel->BdStatusThreadMain();
    } catch (...) {
        channel->m_bRunning = 0;
    }
    return 0;
}

bool CBdStatChannel::WaitWhileRunning(DWORD milliseconds) {
    if (m_bRunning == 0) return false;
    if (m_hStopEvent != nullptr) {
        WaitForSingleObject(m_hStopEvent, milliseconds);
    } else {
        Sleep(milliseconds);
    }
    return m_bRunning != 0;
}

void CBdStatChannel::Report(UINT message, int result) {
    if (m_hWnd != nullptr) {
        // wParam carries the result, and lParam is always 0.
        PostMessageW(m_hWnd, message, static_cast<WPARAM>(result), 0);
    } else if (m_callback != nullptr) {
        m_callback(m_userData, message, result, 0);
    }
}

DWORD CBdStatChannel::EnumChannel(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kBaseChannels))) return 0;
    return kBaseChannels[index];
}

int CBdStatChannel::OpenStatusChannel() {
    TraceScope scope(L"CBdStatChannel::OpenStatusChannel");
    bool chosen = false;
    // EnumChannel answers 0 past the three ids, which ends the loop.
    for (int index = 0;; ++index) {
        const DWORD id = EnumChannel(index);
        if (id == 0) break;
        // 0 moves on to the next id. -1 ends the search at once, because the channel list could
        // not be fetched or a channel is already open.
        const int selected = SelectChannel(id, kModeStatus);
        if (selected == 1) {
            chosen = true;
            break;
        }
        if (selected == -1) break;
    }
    if (!chosen) {
        TraceWrite(scope, L"Error : no status channel\n");
        return -1;
    }
    // The answer is 1 when open and 0 when the open failed; the thread reports anything not above
    // 0 as WM_RESULT_BDSTCHANNEL.
    return OpenChannel() > 0 ? 1 : 0;
}

int CBdStatChannel::GetPrinterStatus() {
    TraceScope scope(L"CBdStatChannel::GetPrinterStatus");
    if (m_hChannel <= 0) return -1;
    // NotAnnounced and Declined pass the library's answer through, NoSize answers 0, NoMemory
    // answers -2, and Oversized answers kBdNeedBuffer.
    SizedRead read = ReadStatusReply(m_hChannel);
    switch (read.outcome) {
        case SizedRead::Outcome::Received: break;
        case SizedRead::Outcome::NotAnnounced:
        case SizedRead::Outcome::Declined: return read.answer;
        case SizedRead::Outcome::NoSize: return 0;
        case SizedRead::Outcome::NoMemory: return -2;
        case SizedRead::Outcome::Oversized: return kBdNeedBuffer;
    }
    // Only Received reaches here. The buffer is cut to the length read and replaces m_reply, which
    // keeps its previous bytes on every other outcome.
    read.bytes.resize(read.length);
    m_reply.swap(read.bytes);
    return 1;
}

void CBdStatChannel::BdStatusThreadMain() {
    TraceScope scope(L"CBdStatChannel::BdStatusThreadMain");
    if (!WaitWhileRunning(kStartDelayMs)) return;
    // A channel left open by an earlier run is reused.
    if (m_hChannel <= 0) {
        const int opened = OpenStatusChannel();
        if (opened <= 0) {
            Report(WM_RESULT_BDSTCHANNEL, opened);
            return;
        }
    }
    const int result = GetPrinterStatus();
    // Nothing is reported if a stop came during the read.
    if (m_bRunning != 0) Report(WM_RESULT_BDSTATUS, result);
    TraceWrite(scope, L"CBdStatChannel::Status loop end\n");
}

}  // namespace zel
