// The monitoring of shared printers as the preferences see it: which generation of the
// bidirectional library serves the printer, whether sharing is routed through it, whether the
// status agent may monitor, and the monitoring service that has to follow that choice.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

struct SharedMonitoringState {
    int generation = 1;
    bool allowMonitoring = false;
};

class SharedMonitoring {
  public:
    SharedMonitoring(std::wstring driverName, std::wstring printerName);

    // The generation and the agent's current permission.
    SharedMonitoringState ReadState() const;
    // Whether printer sharing is routed through the library (never for generation 3).
    bool IsSharingRouted() const;
    // Whether the user belongs to the built-in Administrators group.
    bool UserIsAdministrator() const;

    // Brings the monitoring service in line with the permission as the dialog opens: installed
    // when allowed and missing, brought up to date when allowed and present, removed when present
    // and not allowed.
    void MatchServiceOnOpen(bool allowMonitoring) const;

    // Switches monitoring through the setup program (with the wait dialog when the resource
    // library has one); true when the switch was started.
    bool Switch(const std::wstring& resourceLibraryPath, HWND owner, bool switchOn) const;

    // After OK: installs the service when it is missing and monitoring was switched on or is
    // allowed, removes it when present and monitoring is not allowed or was switched off.
    void SettleServiceAfterOk(bool switchOnStarted, bool switchOffStarted) const;

  private:
    std::wstring m_driverName;
    std::wstring m_printerName;
};

}  // namespace zel
