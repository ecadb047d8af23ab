/*
 * Reads one printer status for the cartridge checks. A status channel thread runs with a callback
 * that stores the report's message and result and sets an event. CheckPrnStatus polls until that
 * event is set or the thread stops. It then decodes the channel's last reply and accepts it only
 * for a printer with six inks.
 */
#include "cartridge/cartridge_status_check.h"

#include <windows.h>

#include <memory>
#include <new>

#include "comm/bd_stat_channel.h"
#include "comm/status_messages.h"
#include "foundation/trace.h"
#include "status/status_reply_parser.h"

namespace zel {
namespace {

constexpr size_t kShortestStatus = 10;
constexpr int kCheckedInks = 6;

struct StatusWait {
    HANDLE done = nullptr;
    UINT message = 0;
    int result = 0;
};

// Runs on the status thread and stores the report before setting the event, so the waiting side
// reads the fields only after it sees the event.
void CALLBACK OnStatusReport(void* userData, UINT message, int result, int) {
    auto* wait = static_cast<StatusWait*>(userData);
    wait->message = message;
    wait->result = result;
    SetEvent(wait->done);
}

}  // namespace

CsicStatusCheck::CsicStatusCheck(std::wstring printerName, std::wstring bdLibrary)
    : m_printerName(std::move(printerName)), m_bdLibrary(std::move(bdLibrary)) {}

int CsicStatusCheck::CheckPrnStatus(StatusRecord* record) {
    TraceScope scope(L"CsicStatusCheck::CheckPrnStatus");
    if (m_printerName.empty()) return kCsicNoPrinter;
    std::unique_ptr<CBdStatChannel> channel(new (std::nothrow)
                                                CBdStatChannel(m_bdLibrary, 1, m_printerName));
    if (!channel) return kCsicNoMemory;
    if (!channel->IsEnabled()) {
        TraceWrite(scope, L"Error : bdapi is disable\n");
        return kCsicLibraryDisabled;
    }
    StatusWait wait;
    // Manual-reset: the event stays set after the polling loop's wait, so the zero-wait check
    // below still sees a report that arrived.
    wait.done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (wait.done == nullptr) return kCsicNoMemory;
    if (!channel->StartStatusThread(nullptr, &OnStatusReport, &wait)) {
        CloseHandle(wait.done);
        TraceWrite(scope, L"Error : status thread not started\n");
        return kCsicBadStatus;
    }
    // The thread reports once; it may also end without a report when it is told to stop.
    while (WaitForSingleObject(wait.done, 200) == WAIT_TIMEOUT && channel->IsRunning()) {
    }
    // A thread that stopped without reporting leaves the event unset, which ends in
    // kCsicBadStatus.
    const bool reported = WaitForSingleObject(wait.done, 0) == WAIT_OBJECT_0;
    channel->EndStatusThread(1);
    channel->CloseChannel();
    CloseHandle(wait.done);
    TraceWrite(scope, L"message = 0x%x, result = %d\n", wait.message, wait.result);
    if (!reported) return kCsicBadStatus;
    if (wait.message == WM_RESULT_BDSTCHANNEL) return kCsicNoChannel;
    const std::vector<BYTE>& reply = channel->LastReply();
    // The reply is held by the channel object, which lives until this method returns; ten bytes or
    // fewer count as no status.
    if (wait.result != 1 || reply.size() <= kShortestStatus) return kCsicBadStatus;
    StatusRecord decoded{};
    if (ConvertStatusInfo(&decoded, reply.data(), reply.size()) != 1) return kCsicBadStatus;
    if (decoded.InkCount != kCheckedInks) {
        TraceWrite(scope, L"Error : ink count = %d\n", static_cast<int>(decoded.InkCount));
        return kCsicBadStatus;
    }
    *record = decoded;
    return 0;
}

}  // namespace zel
