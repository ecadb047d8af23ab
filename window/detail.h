// The status window's controller: the one large dialog of the library. It owns the producers
// that feed it (the status thread, three command channels, the progress meter, the watchdog),
// turns each result they post into the status on display, lets the pop-up rules decide the
// layout or the end, and keeps position, caption, system menu and timers.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/bd_cmd_chnl.h"
#include "comm/detail_bd_status.h"
#include "status/printer_status.h"
#include "status/status_info.h"
#include "window/dialog_base.h"
#include "window/dialog_types.h"
#include "window/dialog_view.h"
#include "window/ink_supply_launchers.h"
#include "window/notification_lookup.h"
#include "window/progress_info.h"
#include "window/progress_meter_interface.h"
#include "window/status_sounds.h"
#include "window/support_page.h"
#include "window/watch_dog.h"
#include "window/window_modules.h"

namespace zel {

constexpr WORD kStatusWindowTemplate = 102;
constexpr UINT_PTR kProgressTimerId = 9;
constexpr UINT_PTR kWaitTimerId = 10;
constexpr UINT_PTR kGraceTimerId = 11;
// The pause before a reset the printer answered busy is sent again.
constexpr UINT_PTR kResetRetryTimerId = 12;
constexpr UINT kResetRetryMilliseconds = 500;

// What PrStartView hands the window.
struct StatusWindowRequest {
    int viewType = 2;
    std::wstring printerName;  // may be empty: the port name then stands for the printer
    std::wstring driverName;
    std::wstring portName;
    std::wstring modelId;
    std::wstring dataFile;           // the driver data file's full path
    std::wstring printerKey;         // under HKEY_CURRENT_USER; looked up when empty
    std::wstring driverKey;          // empty: the driver is not installed properly
    MonitoredPrinter statusPrinter;  // for the status converter and the channels
    const void* requestData = nullptr;
    DWORD requestSize = 0;
};

// The model's values PrStartView reads from the driver data file for the window.
struct ViewModelSettings {
    int inkColorNum = 4;
    int setupUtility = 0;
    int language = 0;
    int sendRsCommand = 0;
    int commErrDisableTime = 0;
    int maintenanceTankNum = 0;
    int inkTankViewCtrl = 0;
};

class CDetail : public CDialogBase {
  public:
    // The progress meter is not owned; it outlives the window.
    CDetail(const WindowModules& modules, ProgressMeterInterface* progressMeter,
            const ViewModelSettings& settings, const NotificationSettings& notifications);
    ~CDetail() override;

    // 1 closed with OK, 2 closed otherwise or not opened, -1 the dialog cannot be created.
    INT_PTR DoModal(const StatusWindowRequest& request);

    // The watchdog's call: no status arrived for a whole period.
    void Emergency();

    void UpdateStatus(int reason, int result);
    void EndProc();

    // For tests and the pop-up rules.
    const CDialogView& View() const { return m_view; }
    const CPrinterStatus* PrinterStatus() const { return m_pPrinterStatus.get(); }
    bool IsClosing() const { return m_bClosing; }
    bool AutoOpen() const { return m_bAutoOpen; }
    const std::wstring& PrinterKey() const { return m_printerKey; }
    CWatchDog& WatchDog() { return m_watchDog; }
    int ResetRetryCount() const { return m_resetRetryCount; }

  protected:
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // Start-up and end.
    BOOL OnInitDialog();
    void CloseAtStart();
    void CloseWindow(INT_PTR endCode, int quitCode);
    bool CheckSingleInstance();
    bool InitBdapiObject();
    void PrepareSystemMenu();
    void ApplyPollingPeriods();
    bool StartProducers();
    std::wstring PrinterOrPort() const;

    // Messages.
    void OnCommand(UINT id);
    void OnSysCommand(WPARAM id);
    void OnClose();
    void OnMove();
    void OnSize(WPARAM kind);
    void OnTimer(UINT_PTR id);
    void OnEndSession(bool ending);
    LRESULT OnPowerBroadcast(WPARAM event);
    BOOL OnCopyData(const COPYDATASTRUCT* data);
    void ProcessRequest(const void* block, size_t given);
    void OnUserDetail();
    void OnUserAddJob(WPARAM option, LPARAM jobId);
    HBRUSH OnCtlColorStatic(HWND control);
    void PlaceWindow();
    void SetCaption(const std::wstring& text);

    // The status pipeline.
    void OnResultBDDeviceID(int result);
    void OnResultBDStChannel(int result);
    void OnResultBDStatus(int result);
    void StatusProc(int reason, int result);
    int GetStatus(int result);
    bool SetDefStatus();
    void ShowCommunicationError(int result);
    bool ReplaceStatus(int forcedStatusNo, const BYTE* reply, DWORD length, DWORD channelId);
    DWORD StatusChannelId(WORD* modeFlag) const;
    int ReadEnableGetStatusErr();
    void EndGraceTime();
    void ShowZelCommonNotices();
    bool ResetChannelReady() const;

    // The progress pipeline.
    void OnProgressIFStatus(WPARAM source, LPARAM parameter);
    void ProgressTimer();
    void MarkProgressFinished();
    void OnProgressIFWait(DWORD jobId);
    void ReenableInkOrderNotice(const wchar_t* traceText);

    // The pop-up rules.
    int CheckDialogCondition();
    void RefreshView();
    void SetSoundStatus();

    // The buttons' actions.
    void OnOk();
    void OnSubButton();
    void OnStopButton();
    void OnPauseButton();
    void OnCancelButton();
    void OnTroubleShoot();
    void OnSupport();
    void OnCartridgeInfo();
    void OnHelp();
    void OnServiceCall();
    void OnPrintQueue();
    void OnBuyInk();
    void DeleteListedSpoolerJobs();
    void SetMainButtons(int state);
    bool QueueCommand(const CommandBytes& command);
    void CancelCurrentJob();

    // The printer commands and their replies.
    void OnBdSendRev(int handle);
    void OnCommandReply(const BdCommandRecord& record);
    void OnRemainingReply(const BdCommandRecord& record);
    void OnResetReply(const BdCommandRecord& record);
    void CancelPrintingData(int layout);
    bool SendResetCommand(bool force);

    // The ink supply.
    InkSupplyPrinter InkPrinter() const;
    void PopupInkOrder();
    void PopupInkMonitor();
    bool PrepareInkMonitorKey(const std::wstring& inkMonitorKey);

    WindowModules m_modules;
    ProgressMeterInterface* m_pProgressMeter;
    ViewModelSettings m_settings;
    const NotificationSettings& m_notifications;
    MonitoredPrinter m_statusPrinter;

    HWND m_hHelpWindow = nullptr;
    bool m_bClosing = false;
    CStatusInfo m_statusInfo;
    std::unique_ptr<CPrinterStatus> m_pPrinterStatus;
    CDialogView m_view;
    std::unique_ptr<CDetailBdStatus> m_pBdStatus;
    std::unique_ptr<CBdCmdChnl> m_pCommandChannel;
    std::unique_ptr<CBdCmdChnl> m_pCsicRemainChannel;
    std::unique_ptr<CBdCmdChnl> m_pResetChannel;
    bool m_bRememberPosition = false;
    bool m_bAutoOpen = false;
    bool m_bInSizeMove = false;
    UINT_PTR m_hWaitTimer = 0;
    DWORD m_pendingWaitJob = 0;
    HWND m_hWaitDialog = nullptr;
    CProgressInfo m_progressInfo;
    CWatchDog m_watchDog;
    int m_iDialogType = 0;
    std::vector<BYTE> m_requestData;  // the print request of view type 3, copied
    bool m_bUseProgressTimer = false;
    UINT_PTR m_progressTimer = 0;
    bool m_TimerFlag = false;
    std::wstring m_printerKey;
    bool m_bUsePort = false;
    std::wstring m_printerName;
    std::wstring m_driverName;
    std::wstring m_portName;
    std::wstring m_modelId;
    std::wstring m_dataFile;
    std::wstring m_driverKey;
    int m_enableGetStatusErr = -1;
    bool m_bErrorNoticeShown = false;
    UINT_PTR m_graceTimer = 0;
    bool m_bGraceOver = true;
    bool m_bDispWaitDlg = false;
    DWORD m_lastProgressJob = 0;
    bool m_bTroubleshooting = false;
    SupportPage m_supportPage;  // the support URL and its kind
    bool m_bAlreadyOpen = false;
    HANDLE m_hMap = nullptr;
    // Opened as a pop-up: statuses sound as while a job prints.
    bool m_bOpenedAsPopup = false;
    std::unique_ptr<CStatusSounds> m_pSounds;
    int m_lastSoundClass = -1;
    int m_resetRetryCount = 0;
    UINT_PTR m_resetRetryTimer = 0;
    INT_PTR m_result = 2;
};

// The window PrStartView runs now, for the watchdog's emergency procedure; null when none.
CDetail* CurrentStatusWindow();
void SetCurrentStatusWindow(CDetail* window);
// Posts WM_USERUPDATESTATUS (1, 0) to the current window, if any.
void EmergencyProc();
// Tests shorten the watchdog's period of the windows opened later (0: the 45 seconds).
void SetWatchPeriodForTests(DWORD milliseconds);

}  // namespace zel
