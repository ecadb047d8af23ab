/*
 * Builds status objects from printer replies and answers the offline query. CreateStatusObject
 * picks the decoder by the channel's kind. Tagged replies go through the shared parser, with its
 * findings routed into this call's trace scope, and then through the status code lookup. "hbm"
 * replies carry their status number directly, and a nonzero forced number overrides either. The
 * number selects a row of the status information table, falling back to the default number's row.
 * The row's buttons are then narrowed for the channel before the picture set and trouble-shooting
 * help are attached.
 */
#include "status/status_info.h"

#include <cstring>

#include "comm/channel_selection.h"
#include "foundation/printer_queue.h"
#include "foundation/registry_key.h"
#include "foundation/trace.h"
#include "status/status_reply_parser.h"

namespace zel {
namespace {

constexpr DWORD kWorkOffline = 0x400;  // the spooler's work-offline attribute

// The parser's findings into the library's trace.
class ParseTrace : public StatusParseTrace {
  public:
    // Holds the scope by reference, so an instance may only live inside the block of the
    // TraceScope it was built from, as in CreateStatusObject.
    explicit ParseTrace(const TraceScope& scope) : m_scope(scope) {}
    void Line(const char* text) override { TraceWrite(m_scope, L"%hs\n", text); }
    void Dump(const uint8_t* bytes, size_t count, const char* label) override {
        // Each byte becomes one wide character, which reproduces the label exactly only for ASCII
        // text, as the parser's labels are.
        const std::wstring wide(label, label + std::strlen(label));
        TraceDump(m_scope, bytes, static_cast<int>(count), wide.c_str());
    }

  private:
    const TraceScope& m_scope;
};

}  // namespace

void CStatusInfo::SetPrinter(const MonitoredPrinter& printer) {
    // Dropping the utility library only when its name changes lets the next use load the new one
    // and keeps the loaded one otherwise.
    if (printer.utilityDllName != m_printer.utilityDllName) m_utility.reset();
    if (printer.resourceName != m_printer.resourceName) m_helpTexts = HelpTexts();
    m_printer = printer;
}

void CStatusInfo::SetDataFile(const std::wstring& dataFile) {
    // The cached switches belong to one file, so a different file starts them afresh.
    if (dataFile != m_dataFile) m_switches = TroubleSwitches();
    m_dataFile = dataFile;
    // The viewer flag is refreshed on every call, even when the data file is unchanged.
    RegistryKey html(HKEY_CLASSES_ROOT, L".HTM", false);
    m_bHtmlViewer = html.IsOpen();
}

int16_t CStatusInfo::GetStatusNo(const StatusRecord& record) const {
    return zel::GetStatusNo(record, m_inkColorNum);
}

int CStatusInfo::SearchStatusInfo(int kind, int statusNo) {
    return zel::SearchStatusInfo(kind, statusNo);
}

std::unique_ptr<CPrinterStatus> CStatusInfo::CreateStatusObject(DWORD channelId, const BYTE* reply,
                                                                DWORD length, int forcedStatusNo,
                                                                WORD channelModeFlag,
                                                                bool commandChannelReady) {
    TraceScope scope(L"CStatusInfo::CreateStatusObject");
    const int kind = ChannelKind(channelId);
    StatusRecord record;
    // Zeroing matters: the parser's initial values leave the counts alone, and the ink field
    // appends from InkCount, so it must start at zero.
    std::memset(&record, 0, sizeof(record));
    StatusClassInfo info;
    int statusNo = kStatusDefaultRow;
    if (kind == kChannelKindTagged && reply != nullptr) {
        ParseTrace trace(scope);
        if (ConvertStatusInfo(&record, reply, length, &trace) == 0) {
            TraceWrite(scope, L"Error : ConvertStatusInfo\n");
            return nullptr;
        }
        statusNo = GetStatusNo(record);
        record.WarningBits = ComputeWarningBits(record);
        record.InkStateBits = ComputeInkStateBits(record, m_inkColorNum);
        // Points at the local record, which lives only until this function returns.
        info.pStatusBuff = &record;
    } else if (kind == kChannelKindHbm && reply != nullptr) {
        if (!ReadHbmStatus(reply, length, &statusNo)) {
            TraceWrite(scope, L"Error : no status in the hbm reply\n");
            return nullptr;
        }
    }
    // Applies even when there was no reply or the channel has no kind, where statusNo would
    // otherwise stay the default.
    if (forcedStatusNo != 0) statusNo = forcedStatusNo;
    TraceWrite(scope, L"kind = %d, status = %d\n", kind, statusNo);

    int row = SearchStatusInfo(kind, statusNo);
    if (row < 0) row = SearchStatusInfo(kind, kStatusDefaultRow);
    if (row < 0) {
        TraceWrite(scope, L"Error : no status row\n");
        return nullptr;
    }
    info.row = kStatusInfoTable[row];

    if (info.row.buttons2 == kButtonsOfflineQueue) {
        if (!CurrentPrinterQueue().HasQueuedJob(m_printer.printerName)) {
            TraceWrite(scope, L"Job Not found\n");
            info.row.buttons2 = 0;
        }
    } else if ((channelModeFlag != 0 || (channelId != 0 && channelId != kCommandChannelId)) &&
               !(info.row.buttons == kButtonsNone && info.row.buttons2 == 0)) {
        TraceWrite(scope, L"Button info changing\n");
        if (!commandChannelReady || info.row.buttons == kButtonsCancelResume) {
            info.row.buttons = kButtonsCloseOnly;
        }
        info.row.buttons2 = 0;
    }
    info.pictureSet = FindPictureSet(info.row.pictureSet);
    if (!m_dataFile.empty()) SetTroubleDialogInfo(&info);
    TraceWrite(scope, L"CreateStatusObject success\n");
    return std::make_unique<CPrinterStatus>(info, commandChannelReady);
}

int CStatusInfo::CheckPrinterOffline(const std::wstring& printerName) {
    TraceScope scope(L"CStatusInfo::CheckPrinterOffline");
    DWORD attributes = 0;
    DWORD status = 0;
    // A failed read counts as not offline.
    if (!CurrentPrinterQueue().ReadState(printerName, &attributes, &status)) return 0;
    TraceWrite(scope, L"Attributes = %#x, Status = %#x\n", static_cast<unsigned>(attributes),
               static_cast<unsigned>(status));
    return (attributes & kWorkOffline) != 0 ? 1 : 0;
}

}  // namespace zel
