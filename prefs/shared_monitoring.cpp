/*
 * Pairs a driver with a printer for the bidirectional-library check (CCheckBid) and the monitoring
 * service, and builds a fresh one of each for every query, so each answer reflects the current
 * state. MatchServiceOnOpen acts on a permission handed in, while SettleServiceAfterOk reads the
 * permission again and also weighs whether a switch was started.
 */
#include "prefs/shared_monitoring.h"

#include <utility>

#include "comm/bid_module_check.h"
#include "foundation/administrator_membership.h"
#include "foundation/trace.h"
#include "prefs/monitoring_service.h"
#include "prefs/wait_dialog.h"

namespace zel {
namespace {

// Answers of the service state query.
constexpr int kServiceNotInstalled = -1;

}  // namespace

SharedMonitoring::SharedMonitoring(std::wstring driverName, std::wstring printerName)
    : m_driverName(std::move(driverName)), m_printerName(std::move(printerName)) {}

SharedMonitoringState SharedMonitoring::ReadState() const {
    const CCheckBid check(m_driverName, m_printerName);
    SharedMonitoringState state;
    state.generation = check.Generation();
    state.allowMonitoring = check.IsAllowMonitoring();
    return state;
}

bool SharedMonitoring::IsSharingRouted() const {
    return CCheckBid(m_driverName, m_printerName).IsShareRouted();
}

bool SharedMonitoring::UserIsAdministrator() const { return IsUserAdministrator(); }

// Cases: -1 and allowed installs; positive and allowed updates; positive and not allowed removes;
// 0, or -1 and not allowed, does nothing.
void SharedMonitoring::MatchServiceOnOpen(bool allowMonitoring) const {
    TraceScope scope(L"SharedMonitoring::MatchServiceOnOpen");
    MonitoringService service(m_driverName, m_printerName);
    const int state = service.ChkSRP();
    TraceWrite(scope, L"ChkSRP = %d, AllowMonitoring = %d\n", state, allowMonitoring ? 1 : 0);
    if (state == kServiceNotInstalled && allowMonitoring) {
        service.SetSRP(true);
    } else if (state > 0 && allowMonitoring) {
        service.UpdateIfNewer();
    } else if (state > 0) {
        service.SetSRP(false);
    }
}

bool SharedMonitoring::Switch(const std::wstring& resourceLibraryPath, HWND owner,
                              bool switchOn) const {
    return SwitchSharedMonitoring(m_driverName, m_printerName, resourceLibraryPath, owner,
                                  switchOn);
}

void SharedMonitoring::SettleServiceAfterOk(bool switchOnStarted, bool switchOffStarted) const {
    TraceScope scope(L"SharedMonitoring::SettleServiceAfterOk");
    // Read again here, because a switch started since opening may have changed it.
    const bool allowed = CCheckBid(m_driverName, m_printerName).IsAllowMonitoring();
    MonitoringService service(m_driverName, m_printerName);
    const int state = service.ChkSRP();
    TraceWrite(scope, L"ChkSRP = %d, AllowMonitoring = %d\n", state, allowed ? 1 : 0);
    // A started switch-on installs a missing service even while the recheck says not allowed, and
    // a started switch-off removes a present one even while it says allowed; e.g. state 2,
    // allowed, switch-off started ends in removal.
    if (state == kServiceNotInstalled && (switchOnStarted || allowed)) {
        service.SetSRP(true);
    } else if (state > 0 && (!allowed || switchOffStarted)) {
        service.SetSRP(false);
    }
}

}  // namespace zel
