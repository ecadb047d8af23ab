// The exports by which the driver's programs watch one printer: start, open the status channel,
// check the model, ask the polling period, poll the status, end.
#include <windows.h>

#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "api/base_info.h"
#include "api/monitored_printer.h"
#include "api/export_boundary.h"
#include "api/exports.h"
#include "api/notify_setting.h"
#include "api/export_text.h"
#include "comm/bd_api.h"
#include "comm/bd_api_channel.h"
#include "comm/device_id_model.h"
#include "foundation/decimal_number.h"
#include "foundation/driver_data_file.h"
#include "foundation/install_data.h"
#include "foundation/lookup_scope.h"
#include "foundation/registry_layout.h"
#include "foundation/registry_redirect.h"
#include "foundation/status_store.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"
#include "status/status_info.h"
#include "window/progress_meter_instance.h"
#include "window/spool_job_checks.h"
#include "window/spool_job_rules.h"

namespace zel {
namespace {

constexpr UINT kDefaultTimerStringId = 1340;
constexpr int kSimplePrintingWarning = 13;
constexpr uint8_t kStatusCodePrinting = 3;

// What monitoring keeps between the calls of one caller.
struct MonitorBuffer {
    DWORD channelId = 0;
    WORD modeBits = 0;
    int handle = 0;
};

std::unique_ptr<MonitorBuffer> g_monitorBuffer;
// What the polls of one monitoring session share: the status object maker with what it settled
// from the data file and the driver's libraries. Made at the first poll, remade when the printer
// information changes, dropped at the end of monitoring. Not freed when the library is unloaded
// without an end: the utility library it holds must not be freed under the loader lock.
CStatusInfo* g_sessionStatusInfo = nullptr;
int g_lastReportedStatus = -1;
// Lasting references this process holds on the binding; only those are given back.
int g_lastingReferences = 0;

bool InformationValid() { return BaseInfo().IsEnablePrnInfo() != -1; }

MonitoredPrinter CurrentPrinter() { return MonitoredPrinterOf(BaseInfo()); }

void WriteComStatusOfCurrent(DWORD value) {
    if (!BaseInfo().CurrentUserKey().empty()) WriteComStatus(BaseInfo().CurrentUserKey(), value);
}

template <class T>
void Put(T* place, T value) {
    if (place != nullptr) *place = value;
}

int MonitoringStart(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName, LPCWSTR modelId,
                    LPCWSTR dataFileName, LPCWSTR resourceName, LPCVOID jobDescription) {
    TraceScope scope(L"PrMonitoringStart");
    // Every install-data lookup of this call shares one look at the spooler.
    LookupScope lookups;
    // Machine reads of this call go to the driver's install-data helper, let go on return.
    RegistryRedirectScope redirect(kRedirectByDriver, ExportText(driverName));
    BaseInfo().SetPrinterInformation(ExportText(printerName), ExportText(driverName),
                                     ExportText(portName), ExportText(modelId),
                                     ExportText(dataFileName), ExportText(resourceName));
    // A job printed to a port file is not watched through the printer: its progress is waited
    // for instead, and monitoring does not start.
    uint32_t portFileJob = 0;
    if (IsPrintingPortFile(jobDescription, &portFileJob)) {
        TraceWrite(scope, L"printing to a port file : job %u\n",
                   static_cast<unsigned>(portFileJob));
        // The library's own meter follows the job, unless a test put another there.
        if (CurrentTemporaryProgressMeterMaker() == nullptr) {
            SetTemporaryProgressMeterMaker(&MakeTemporaryProgressMeter);
        }
        WaitForPrintingCompletion(ExportText(printerName), ExportText(portName), portFileJob);
        return 1;
    }
    CBdApi binding(BaseInfo().BdApiLibrary());
    if (!binding.IsEnabled()) {
        TraceWrite(scope, L"Error : the library is not usable\n");
        return 1;
    }
    if (InformationValid() && !g_monitorBuffer) {
        g_monitorBuffer.reset(new (std::nothrow) MonitorBuffer());
    }
    if (!InformationValid() || !g_monitorBuffer) {
        // A caller told of a failure does not end monitoring: nothing is kept for it.
        TraceWrite(scope, L"Error : monitoring not started\n");
        return 1;
    }
    binding.Base().AddReference();
    ++g_lastingReferences;
    return 0;
}

int GetChannel(DWORD* channelId) {
    TraceScope scope(L"PrGetChannel");
    Put<DWORD>(channelId, 0);
    if (!g_monitorBuffer || !InformationValid()) return 1;
    CBdApiChannel channel(BaseInfo().BdApiLibrary(), kBdKindPrinter, BaseInfo().PrinterName());
    if (!channel.IsEnabled()) return 1;
    for (int index = 0;; ++index) {
        const DWORD id = CBdApiChannel::EnumStatusChannel(index);
        if (id == 0) {
            TraceWrite(scope, L"Error : no status channel\n");
            return 1;
        }
        const int selected = channel.SelectChannel(id, kModeStatus);
        if (selected == 1) break;
        if (selected == -1) return 1;
    }
    const int handle = channel.Base().BDOpenChannel(kBdKindPrinter, BaseInfo().PrinterName(),
                                                    channel.SelectedChannelId());
    TraceWrite(scope, L"channel %#x : handle %d\n",
               static_cast<unsigned>(channel.SelectedChannelId()), handle);
    if (handle <= 0) return 1;
    // A channel opened by an earlier call is closed, not lost.
    if (g_monitorBuffer->handle > 0) channel.BDCloseChannel(g_monitorBuffer->handle);
    g_monitorBuffer->channelId = channel.SelectedChannelId();
    g_monitorBuffer->modeBits = channel.SelectedModeBits();
    g_monitorBuffer->handle = handle;
    Put<DWORD>(channelId, g_monitorBuffer->channelId);
    return 0;
}

int CheckModelId() {
    TraceScope scope(L"PrCheckModelID");
    if (!g_monitorBuffer || !InformationValid()) return 0;
    CBdApi binding(BaseInfo().BdApiLibrary());
    if (!binding.IsEnabled()) return 0;
    const std::string deviceId =
        binding.Base().BDGetDeviceID(kBdKindPrinter, BaseInfo().PrinterName());
    const std::optional<std::string> model = DeviceIdModel(deviceId);
    if (!model) return 0;
    return EqualsNoCase(FromSystemCodePage(*model), BaseInfo().ModelId()) ? 1 : 2;
}

int GetTimerValue(DWORD channelId, int* networkFlag) {
    TraceScope scope(L"PrGetTimerValue");
    // Every install-data lookup of this call shares one look at the spooler.
    LookupScope lookups;
    if (!InformationValid() || !g_monitorBuffer) return -1;
    WORD mode = g_monitorBuffer->modeBits;
    bool selectedHere = false;
    if (channelId != 0 && mode == 0) {
        CBdApiChannel channel(BaseInfo().BdApiLibrary(), kBdKindPrinter, BaseInfo().PrinterName());
        if (!channel.IsEnabled() || channel.SelectChannel(channelId, kModeStatus) != 1) {
            return -1;
        }
        mode = channel.SelectedModeBits();
        selectedHere = true;
    }
    const bool network = (mode & kModeNetwork) != 0;
    Put<int>(networkFlag, network ? 1 : 0);
    const std::wstring value =
        GetPrivateRegString(BaseInfo().PrinterName(), BaseInfo().ZelDriverKey(),
                            network ? L"NetworkMonitoringTimer" : L"LocalMonitoringTimer");
    TraceWrite(scope, L"timer text = %ls\n", value.c_str());
    if (!value.empty()) {
        // The plain positive number before the first comma; anything else is refused, as 0 is.
        return ParsePositiveDecimal(value.substr(0, value.find(L','))).value_or(-1);
    }
    HMODULE resources = LoadLibraryExW(BaseInfo().ResourceName().c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (resources == nullptr) return -1;
    // A string that is not a plain positive number counts as a missing one: 0. One to be tripled
    // must stay a number when it is.
    const bool tripled = selectedHere && network;
    int number = ParsePositiveDecimal(LoadResourceString(resources, kDefaultTimerStringId),
                                      tripled ? INT_MAX / 3 : INT_MAX)
                     .value_or(0);
    FreeLibrary(resources);
    if (tripled) number *= 3;
    return number;
}

struct StatusOutputs {
    BYTE* popup;
    BYTE* soundPlay;
    BYTE* printing;
    int* realStatusNo;
    int* simpleStatusNo;
};

void SetNotification(const StatusOutputs& out, int category) {
    int sound = 0;
    int notify = 0;
    GetNotifySetting(BaseInfo().PrinterName(), BaseInfo().PortName(), category, &sound, &notify);
    Put<BYTE>(out.soundPlay, static_cast<BYTE>(sound != 0));
    Put<BYTE>(out.popup, static_cast<BYTE>(notify != 0));
}

enum class PollFailure { None, NothingReceived, Hard, Communication };

PollFailure JudgeStatusRead(const SizedRead& read) {
    switch (read.outcome) {
        case SizedRead::Outcome::Received: return PollFailure::None;
        case SizedRead::Outcome::NoSize: return PollFailure::NothingReceived;
        case SizedRead::Outcome::NoMemory: return PollFailure::Hard;
        case SizedRead::Outcome::Oversized: return PollFailure::Communication;
        case SizedRead::Outcome::NotAnnounced:
        case SizedRead::Outcome::Declined: break;
    }
    if (read.answer == 0) return PollFailure::NothingReceived;
    return read.answer == kBdStatusBusy ? PollFailure::Hard : PollFailure::Communication;
}

// A communication failure still answers: with the error status that fits the situation.
int AnswerCommunicationFailure(CStatusInfo* statusInfo, int enableGetStatusErr,
                               const StatusOutputs& out) {
    TraceScope scope(L"PrGetStatus F1");
    const MonitorBuffer& buffer = *g_monitorBuffer;
    const bool connected = buffer.channelId != 0 && buffer.handle != 0;
    const std::wstring& keyPath = BaseInfo().CurrentUserKey();
    DWORD comStatus = 0xFFFFFFFF;
    if (!connected && !keyPath.empty()) ReadComStatus(keyPath, &comStatus);
    int statusNo = 0;
    if (comStatus == kComStatusDifferentModel) {
        statusNo = kStatusDifferentModel;
    } else if (CStatusInfo::CheckPrinterOffline(BaseInfo().PrinterName()) == 1) {
        statusNo = kStatusOffline;
        WriteComStatusOfCurrent(kComStatusOffline);
    } else if (enableGetStatusErr <= 0) {
        statusNo = kStatusCommError;
        if (connected) WriteComStatusOfCurrent(kComStatusFailed);
    } else {
        statusNo = kStatusCommErrorReported;
        if (connected) WriteComStatusOfCurrent(kComStatusFailedReported);
    }
    TraceWrite(scope, L"error status %d\n", statusNo);
    const WORD modeFlag = (buffer.modeBits & kModeNetwork) != 0 ? kModeNetwork : 0;
    const std::unique_ptr<CPrinterStatus> status =
        statusInfo->CreateStatusObject(buffer.channelId, nullptr, 0, statusNo, modeFlag, false);
    if (!status) return -1;
    Put<int>(out.simpleStatusNo, status->SimpleStatusNo());
    SetNotification(out, status->NotifyCategory());
    return 1;
}

CStatusInfo& SessionStatusInfo() {
    // Both setters keep what was settled while the printer and its data file stay the same.
    if (g_sessionStatusInfo == nullptr) {
        g_sessionStatusInfo = new CStatusInfo();
        g_sessionStatusInfo->SetDataFile(BaseInfo().ProfileName());
    } else if (g_sessionStatusInfo->DataFile() != BaseInfo().ProfileName()) {
        g_sessionStatusInfo->SetDataFile(BaseInfo().ProfileName());
    }
    g_sessionStatusInfo->SetPrinter(CurrentPrinter());
    return *g_sessionStatusInfo;
}

void EndSession() {
    delete g_sessionStatusInfo;
    g_sessionStatusInfo = nullptr;
}

int GetStatus(int enableGetStatusErr, const StatusOutputs& out) {
    TraceScope scope(L"PrGetStatus");
    // Every install-data lookup of this call shares one look at the spooler.
    LookupScope lookups;
    // Nothing was read: a failure, never an answer.
    if (!g_monitorBuffer || !InformationValid()) return -1;
    CBdApi binding(BaseInfo().BdApiLibrary());
    if (!binding.IsEnabled()) return -1;

    CStatusInfo& statusInfo = SessionStatusInfo();
    Put<BYTE>(out.popup, 0);
    Put<BYTE>(out.soundPlay, 0);
    Put<BYTE>(out.printing, 0);
    Put<int>(out.realStatusNo, 0);

    const MonitorBuffer buffer = *g_monitorBuffer;
    PollFailure failure = PollFailure::None;
    SizedRead read;
    std::unique_ptr<CPrinterStatus> status;
    if (buffer.channelId == 0 || buffer.handle == 0) {
        failure = PollFailure::Communication;
    } else {
        read = binding.ReadStatusReply(buffer.handle);
        failure = JudgeStatusRead(read);
        if (failure == PollFailure::None) {
            const WORD modeFlag = (buffer.modeBits & kModeNetwork) != 0 ? kModeNetwork : 0;
            status =
                statusInfo.CreateStatusObject(buffer.channelId, read.bytes.data(),
                                              static_cast<DWORD>(read.length), 0, modeFlag, false);
            if (!status || status->StatusNo() == kStatusCommError ||
                status->StatusNo() == kStatusCommErrorReported) {
                failure = PollFailure::Communication;
            }
        }
    }
    TraceWrite(scope, L"failure = %d\n", static_cast<int>(failure));
    switch (failure) {
        case PollFailure::NothingReceived: return 0;
        case PollFailure::Hard: return -1;
        case PollFailure::Communication:
            return AnswerCommunicationFailure(&statusInfo, enableGetStatusErr, out);
        case PollFailure::None: break;
    }

    const std::wstring& keyPath = BaseInfo().CurrentUserKey();
    if (!keyPath.empty()) {
        const DWORD fresh = kComStatusFresh;
        StoreStatusReply(keyPath, read.bytes.data(), static_cast<DWORD>(read.length),
                         buffer.channelId, &fresh);
    }
    const int statusNo = status->StatusNo();
    Put<int>(out.realStatusNo, statusNo);
    Put<int>(out.simpleStatusNo, status->SimpleStatusNo());
    BYTE printing = 0;
    if (status->HasRecord()) {
        printing = status->Record().StatusCode == kStatusCodePrinting ? 2 : 1;
    }
    Put<BYTE>(out.printing, printing);
    TraceWrite(scope, L"status %d, simple %d, printing %d\n", statusNo, status->SimpleStatusNo(),
               printing);
    if (printing == 1 && status->SimpleStatusNo() == kSimplePrintingWarning &&
        statusNo == g_lastReportedStatus) {
        return 1;
    }
    g_lastReportedStatus = statusNo;
    SetNotification(out, status->NotifyCategory());
    return 1;
}

int MonitoringEnd() {
    TraceScope scope(L"PrMonitoringEnd");
    CBdApi binding(BaseInfo().BdApiLibrary());
    if (!binding.IsEnabled()) return 1;
    if (g_lastingReferences > 0) {
        --g_lastingReferences;
        binding.Base().ReleaseReference();
    }
    if (g_monitorBuffer) {
        if (g_monitorBuffer->handle > 0) binding.BDCloseChannel(g_monitorBuffer->handle);
        g_monitorBuffer.reset();
    }
    EndSession();
    return 0;
}

}  // namespace
}  // namespace zel

using namespace zel;

extern "C" int WINAPI PrReleaseRegistry(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName,
                                        LPCWSTR lpszPortName, LPCWSTR lpszModelID) {
    return AtExportBoundary(1, [&] {
        TraceScope scope(L"PrReleaseRegistry");
        RegistryRedirectScope redirect(kRedirectByDriver, ExportText(lpszDrvName));
        LookupScope lookups;
        const int state = BaseInfo().SetPrinterInformation(
            ExportText(lpszPrnName), ExportText(lpszDrvName), ExportText(lpszPortName),
            ExportText(lpszModelID), L"", L"");
        return state != -1 ? 0 : 1;
    });
}

extern "C" int WINAPI PrMonitoringStart(HWND hMonitorWnd, LPCWSTR lpszPrnName, LPCWSTR lpszDrvName,
                                        LPCWSTR lpszPortName, LPCWSTR lpszModelID,
                                        LPCWSTR lpszDatFileName, LPCWSTR lpszResourceName,
                                        LPCVOID pJobDescription) {
    (void)hMonitorWnd;
    return AtExportBoundary(1, [&] {
        return MonitoringStart(lpszPrnName, lpszDrvName, lpszPortName, lpszModelID, lpszDatFileName,
                               lpszResourceName, pJobDescription);
    });
}

extern "C" int WINAPI PrGetChannel(DWORD* pdwChannelId) {
    return AtExportBoundary(1, [&] { return GetChannel(pdwChannelId); });
}

extern "C" int WINAPI PrCheckModelID() {
    return AtExportBoundary(0, [] { return CheckModelId(); });
}

extern "C" int WINAPI PrGetTimerValue(DWORD dwChannelId, int* pbNetwork) {
    return AtExportBoundary(-1, [&] { return GetTimerValue(dwChannelId, pbNetwork); });
}

extern "C" int WINAPI PrGetStatus(int iEnableGetStatusErr, BYTE* pbPopup, BYTE* pbSoundPlay,
                                  BYTE* pbPrinting, int* pnRealStatusNo, int* pnSimpleStatusNo) {
    return AtExportBoundary(-1, [&] {
        return GetStatus(iEnableGetStatusErr, StatusOutputs{pbPopup, pbSoundPlay, pbPrinting,
                                                            pnRealStatusNo, pnSimpleStatusNo});
    });
}

extern "C" int WINAPI PrMonitoringEnd() {
    return AtExportBoundary(1, [] { return MonitoringEnd(); });
}
