// The monitoring service that lets shared printers be watched: its state in the service control
// manager, and its installation, removal and update through the driver's service program, which
// takes " /IS" (install the service) and " /R" (remove it).
//
// The program is copied to a folder ordinary users may have created, and runs with rights: it is
// copied and run only for an administrator, and only a copy whose contents equal the driver's
// program is run.
#pragma once

#include <string>

namespace zel {

class MonitoringService {
  public:
    // ChkSRP answers.
    static constexpr int kQueryFailed = 0;
    static constexpr int kInstalled = 1;
    static constexpr int kRunning = 2;
    static constexpr int kNotInstalled = -1;
    static constexpr int kManagerUnavailable = -2;

    // SetSRP answers.
    static constexpr int kProgramStarted = 1;
    static constexpr int kNoPath = 0xFF;             // no program or no destination folder
    static constexpr int kSourceUnreadable = 0xFE;   // the driver's program cannot be read
    static constexpr int kNotAdministrator = 0xFD;   // nothing copied or run
    static constexpr int kCopyNotTrusted = 0xFC;     // the copy failed or differs from the source
    static constexpr int kProgramNotStarted = 0xFB;  // CreateProcess failed

    // Reads the driver's "ZELSRV_INTERNALNAME" (the service name, "KAVRO_PM_RPCV2_01" when
    // empty) and the program "ZELSRV_NAME" ("ZLSRV.EXE" when empty) in the install folder, from
    // the printer's install data when a printer is named, else from the driver's.
    MonitoringService(const std::wstring& driverName, const std::wstring& printerName);

    // kManagerUnavailable, kNotInstalled, kInstalled (not running), kRunning, or kQueryFailed.
    int ChkSRP() const;

    // Installs (copies the program, then runs it with " /IS") or removes (" /R") the service;
    // the program's start is not waited for.
    int SetSRP(bool install);

    // When the installed copy is missing or its contents differ from the driver's program:
    // removes the service, waits (every 500 ms, at most 20 times) until it is gone, and installs
    // it again. Only for an administrator.
    void UpdateIfNewer();

    const std::wstring& ServiceName() const { return m_serviceName; }
    const std::wstring& SourcePath() const { return m_sourcePath; }
    // The folder the program is copied to: the common application-data folder's
    // "KAVRO\KVW!3 SSRP" when a service name is configured, else the system folder. Empty when
    // it cannot be found.
    std::wstring DestinationFolder() const;
    std::wstring DestinationPath() const;

  private:
    int Install();
    int Remove();

    std::wstring m_serviceName;
    bool m_nameConfigured = false;
    std::wstring m_sourcePath;
};

}  // namespace zel
