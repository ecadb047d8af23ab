/*
 * Wraps the spooler and progress meter queries behind two checks. WaitForPrintingCompletion gets
 * its meter from the maker held in g_meterMaker. SetTemporaryProgressMeterMaker must set that
 * maker first, or the wait answers 0. DecideRemoteProgress gathers a job's facts one query at a
 * time and leaves the decision to ChooseRemoteProgress.
 */
#include "window/spool_job_checks.h"

#include <optional>

#include "foundation/printer_queue.h"
#include "foundation/system_version.h"
#include "foundation/trace.h"
#include "window/spool_job_rules.h"

namespace zel {
namespace {

constexpr DWORD kAcknowledgeEveryReason = 0xFFFFFFFF;
constexpr DWORD kNoProgressDisplay = 0;

// Shared by every call of WaitForPrintingCompletion; nullptr until a maker is set.
TemporaryProgressMeterMaker g_meterMaker = nullptr;

}  // namespace

void SetTemporaryProgressMeterMaker(TemporaryProgressMeterMaker maker) { g_meterMaker = maker; }
TemporaryProgressMeterMaker CurrentTemporaryProgressMeterMaker() { return g_meterMaker; }

int WaitForPrintingCompletion(const std::wstring& printerName, const std::wstring& portName,
                              DWORD jobId) {
    TraceScope scope(L"WaitForPrintingCompletion");
    TraceWrite(scope, L"JobID : %08x\n", static_cast<unsigned>(jobId));
    std::unique_ptr<ProgressMeterInterface> meter =
        g_meterMaker != nullptr ? g_meterMaker() : nullptr;
    // An Initialize result of -1 is the meter's failure; the unique_ptr still destroys the meter
    // on that return.
    if (!meter || meter->Initialize(printerName, portName) == -1) return 0;
    meter->SetAutoClearMask(kAcknowledgeEveryReason);
    meter->AddPMJob(jobId, kNoProgressDisplay);
    // Ending the meter sets the end flag and waits for its progress thread.
    meter->Destroy();
    return 1;
}

bool DecideRemoteProgress(const std::wstring& printerName, DWORD startJobId) {
    TraceScope scope(L"DecideRemoteProgress");
    RemoteProgressFacts facts;
    const InstallPlatform platform = RunningPlatform();
    facts.ntPlatform = platform.ntFamily;
    facts.majorVersion = platform.major;
    facts.printerName = printerName;
    // Each fact is asked only when the ones before it hold.
    if (facts.ntPlatform && UncServerName(printerName)) {
        const std::optional<std::wstring> dataType =
            CurrentPrinterQueue().ReadJobDataType(printerName, startJobId, 2);
        facts.startJobEmf = dataType && IsEmfDataType(*dataType);
        // Before version 6 ChooseRemoteProgress answers from the EMF fact alone, so the despooling
        // setting is read only from version 6 on.
        if (facts.startJobEmf && facts.majorVersion >= 6) {
            facts.despoolingSetting =
                CurrentPrinterQueue().ReadPrinterDataNumber(printerName, L"EMFDespoolingSetting");
        }
    }
    const bool remote = ChooseRemoteProgress(facts);
    TraceWrite(scope, L"EMF : %d, remote : %d\n", facts.startJobEmf ? 1 : 0, remote ? 1 : 0);
    return remote;
}

}  // namespace zel
