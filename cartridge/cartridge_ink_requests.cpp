/*
 * Asks the printer for each cartridge's information, one ink position at a time. Initialize picks
 * the command channel through a short-lived probe. AskEveryPosition and CheckComInkStatus reset
 * the result, pick the channel and build a mask with bit n for position n. AskPositions keeps one
 * request in flight, waits for the report callback, parses the reply into that position's record
 * and moves on to the lowest bit still set. CheckComInkStatus first reads the printer status to
 * choose the mask, and afterwards derives the logo flags from the parsed records.
 */
#include "cartridge/cartridge_ink_requests.h"

#include <windows.h>

#include <memory>
#include <new>

#include "cartridge/cartridge_status_check.h"
#include "cartridge/logo_flags.h"
#include "cartridge/status_code_fields.h"
#include "comm/bd_api_channel.h"
#include "comm/bd_cmd_chnl.h"
#include "comm/printer_command.h"
#include "foundation/trace.h"

namespace zel {
namespace {

constexpr DWORD kLocalCommandChannel = 0x10000005;
constexpr DWORD kNetworkCommandChannel = 0x4;
constexpr WORD kInkRequestModeMask = 0x3;
constexpr WORD kNetworkPathMode = 0x8000;
constexpr DWORD kChannelOpenWaitMs = 800;
constexpr DWORD kSnmpRetryWaitMs = 1500;
constexpr int kSnmpAttempts = 3;
// Longest wait for one exchange; the library's own receive gives up well before.
constexpr DWORD kReplyWaitMs = 60000;

// Shared with the channel's report thread through the callback's user data, so it must outlive
// that thread.
struct ReplyWait {
    HANDLE done = nullptr;
};

// Runs on the channel's thread for each exchange and only wakes the waiting loop, which then
// fetches the reply itself through TakeReply.
void CALLBACK OnCommandReport(void* userData, UINT, int, int) {
    SetEvent(static_cast<ReplyWait*>(userData)->done);
}

// Runs before any early return, so on every error the caller still finds each record at its reset
// values, nothing parsed and no flags.
void ResetRequestResult(CartridgeRequestResult* result) {
    for (int i = 0; i < kCartridgeSlots; ++i) {
        ResetCartridgeInfoRecord(&result->records[i]);
        result->parsed[i] = false;
        result->flags[i] = 0;
    }
}

}  // namespace

CsicIIStatusCheck::CsicIIStatusCheck(std::wstring printerName, std::wstring bdLibrary)
    : m_printerName(std::move(printerName)), m_bdLibrary(std::move(bdLibrary)) {}

// Only the chosen channel id leaves this call. A selection that is neither command channel, or
// that carries the network-path mode bit, fails with kCsicNoChannel.
int CsicIIStatusCheck::Initialize(unsigned long* channelId) {
    TraceScope scope(L"CsicIIStatusCheck::Initialize");
    std::unique_ptr<CBdApiChannel> probe(new (std::nothrow) CBdApiChannel(
        m_bdLibrary, 1, m_printerName, kNetworkCommandChannel, kInkRequestModeMask));
    if (!probe) return kCsicNoMemory;
    if (!probe->IsEnabled()) return kCsicLibraryDisabled;
    // The local command channel when the printer offers it, else the network one.
    if (probe->SelectChannel(kLocalCommandChannel, kInkRequestModeMask) != 1)
        probe->SelectChannel(kNetworkCommandChannel, kInkRequestModeMask);
    const DWORD selected = probe->IsSelected() ? probe->SelectedChannelId() : 0;
    TraceWrite(scope, L"channel = 0x%lx, mode = 0x%x\n", selected, probe->SelectedModeBits());
    if ((selected != kLocalCommandChannel && selected != kNetworkCommandChannel) ||
        (probe->SelectedModeBits() & kNetworkPathMode) != 0) {
        return kCsicNoChannel;
    }
    *channelId = selected;
    return 0;
}

int CsicIIStatusCheck::AskEveryPosition(CartridgeRequestResult* result) {
    TraceScope scope(L"CsicIIStatusCheck::AskEveryPosition");
    ResetRequestResult(result);
    if (m_printerName.empty()) return kCsicNoPrinter;
    unsigned long channelId = 0;
    const int error = Initialize(&channelId);
    if (error != 0) return error;
    // (1u << 6) - 1 is 0x3F, one bit for each of positions 0-5; false keeps asking after a failed
    // exchange.
    return AskPositions(channelId, (1u << kCartridgeSlots) - 1, false, result);
}

int CsicIIStatusCheck::CheckComInkStatus(bool useRcCode, bool interactive,
                                         CartridgeRequestResult* result) {
    TraceScope scope(L"CsicIIStatusCheck::CheckComInkStatus");
    ResetRequestResult(result);
    if (m_printerName.empty()) return kCsicNoPrinter;
    unsigned long channelId = 0;
    int error = Initialize(&channelId);
    if (error != 0) return error;
    StatusRecord status{};
    error = CsicStatusCheck(m_printerName, m_bdLibrary).CheckPrnStatus(&status);
    if (error != 0) return error;
    uint32_t mask = 0;
    error = InkMaskForRequests(useRcCode, RcCodeOf(status), interactive, &mask);
    if (error != 0) return error;
    TraceWrite(scope, L"ink mask = 0x%x\n", mask);
    // true: the first failed exchange ends the run, so the logo check below runs only when every
    // asked position got through.
    error = AskPositions(channelId, mask, true, result);
    if (error != 0) return error;
    CheckLOGOstringErr(result->records, result->parsed, mask, result->flags);
    return 0;
}

int CsicIIStatusCheck::AskPositions(unsigned long channelId, uint32_t mask, bool stopAtFailure,
                                    CartridgeRequestResult* result) {
    TraceScope scope(L"CsicIIStatusCheck::AskPositions");
    std::unique_ptr<CBdCmdChnl> channel(new (std::nothrow)
                                            CBdCmdChnl(m_bdLibrary, 1, m_printerName));
    if (!channel) return kCsicNoMemory;
    ReplyWait wait;
    // Auto-reset, so each wait consumes exactly one report.
    wait.done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (wait.done == nullptr) return kCsicNoMemory;
    const DWORD channels[] = {static_cast<DWORD>(channelId)};
    // The first start names the channel; the second reports each exchange here.
    bool started = channel->StartBlockingThread(nullptr, channels, sizeof channels);
    // The first thread only registers the channel id and is stopped at once; only the second
    // start, with the callback, carries the exchanges, and both starts must succeed.
    channel->EndBlockingThread(1);
    started = started && channel->StartBlockingThread(nullptr, &OnCommandReport, &wait);
    if (!started) {
        CloseHandle(wait.done);
        return kCsicNoChannel;
    }
    Sleep(kChannelOpenWaitMs);
    int error = 0;
    int attempts = 0;
    // Lowest set bit first: with mask 0x3F the order is 0, 1, 2 and so on; a negative position
    // means an empty mask and the loop never runs.
    int position = LowestInkPosition(mask);
    if (position >= 0 && !channel->QueueInkInformation(position)) error = kCsicRequestFailed;
    while (error == 0 && position >= 0) {
        const HANDLE waits[] = {wait.done, m_cancel};
        // Only index 0 counts: a timeout, a failed wait or the cancel event (index 1) each end the
        // run with kCsicRequestFailed.
        if (WaitForMultipleObjects(m_cancel != nullptr ? 2 : 1, waits, FALSE, kReplyWaitMs) !=
            WAIT_OBJECT_0) {
            error = kCsicRequestFailed;
            break;
        }
        BdCommandRecord record;
        // A report without a reply to take is skipped, and the loop waits again for the same
        // position.
        if (!channel->TakeReply(&record)) continue;
        if (record.result < 0) {
            TraceWrite(scope, L"Error : reply %d for position %d\n", record.result, position);
            if (stopAtFailure) {
                error = kCsicRequestFailed;
                break;
            }
            // Without stopAtFailure the failed position leaves the mask, stays unparsed, and the
            // next one is asked.
            mask &= ~(1u << position);
            position = LowestInkPosition(mask);
            if (position >= 0 && !channel->QueueInkInformation(position))
                error = kCsicRequestFailed;
            continue;
        }
        // The channel returns the bytes it actually sent; when they differ from the direct command
        // for this position, the request went out through SNMP.
        const bool throughSnmp = record.request != MakeInkInformationCommand(position);
        // The channel hands back the printer's answer also when it came inside an SNMP response.
        const CommandBytes& reply = record.reply;
        CartridgeInfoRecord& info = result->records[position];
        // The parser writes into the position's record even when it fails, so partial values may
        // remain with parsed false.
        const bool parsed = ParseCartridgeInfoReply(reply.data(), reply.size(), &info) == 1;
        TraceWrite(scope, L"position %d: %ls\n", position, parsed ? L"parsed" : L"not parsed");
        if (throughSnmp && !parsed) {
            // A print server may pass on a reply before the printer has it complete.
            if (++attempts >= kSnmpAttempts) {
                error = kCsicPrinterBusy;
                break;
            }
            Sleep(kSnmpRetryWaitMs);
            if (!channel->QueueInkInformation(position)) error = kCsicRequestFailed;
            continue;
        }
        // A direct reply that did not parse is final and only marked unparsed; the attempt count
        // starts anew for the next position.
        result->parsed[position] = parsed;
        attempts = 0;
        mask &= ~(1u << position);
        position = LowestInkPosition(mask);
        if (position >= 0 && !channel->QueueInkInformation(position)) error = kCsicRequestFailed;
    }
    // The thread is ended before the event is closed, so the callback never signals a closed
    // handle.
    channel->EndBlockingThread(1);
    channel->CloseChannel();
    CloseHandle(wait.done);
    TraceWrite(scope, L"result = %d\n", error);
    return error;
}

}  // namespace zel
