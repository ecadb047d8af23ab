// The status window's start, its message table and its end. The status and progress pipelines
// are in detail_status.cpp and detail_progress.cpp.
#include "window/detail.h"

#include <algorithm>
#include <new>

#include "foundation/driver_data_file.h"
#include "foundation/driver_values.h"
#include "foundation/monitor_map.h"
#include "foundation/program_start.h"
#include "foundation/registry_key.h"
#include "foundation/status_store.h"
#include "foundation/trace.h"
#include "status/status_tables.h"
#include "window/cartridge_info_launcher.h"
#include "window/request_data.h"
#include "window/status_window_controls.h"
#include "window/status_window_messages.h"
#include "window/support_page.h"
#include "window/version_dialog.h"
#include "window/window_placement.h"

namespace zel {
namespace {

// This is the window EmergencyProc posts to. It is set through SetCurrentStatusWindow and is null
// when no window is current.
CDetail* g_currentWindow = nullptr;
// Zero keeps the watchdog at kWatchPeriodSeconds; any other value replaces that period, in
// milliseconds.
DWORD g_watchPeriodForTests = 0;

constexpr UINT kIdsCaption = 1100;
constexpr UINT kIdsAboutMenu = 1131;
constexpr UINT kIdsCannotOpen = 1202;
constexpr UINT kIdsDriverBroken = 1223;
constexpr UINT kIdsLocalTimer = 1340;
constexpr UINT kIconMonitor = 621;
constexpr UINT kAboutMenuFirst = 912;
constexpr UINT kAboutMenuLast = 927;
constexpr UINT kTipsButton = 317;
constexpr DWORD kWatchPeriodSeconds = 45;
// Wait reasons the meter acknowledges by itself (its second setting): all but 1, 4 and 256.
constexpr DWORD kAutoClearedWaitReasons = static_cast<DWORD>(-262);

// Both channel lists end with 0 and are passed with their byte size, 8 and 12 bytes here. The
// command and remain channels share the first list.
const DWORD kCommandChannels[] = {0x10000005, 0};
const DWORD kResetChannels[] = {4, 0x10000005, 0};

// Statics whose background the window paints white like the dialog.
bool IsWhiteStatic(int id) {
    static const int kIds[] = {212, 241, 300, 301, 302, 306, 307, 311,   318,  319,
                               359, 360, 361, 362, 363, 364, 384, 30601, 30602};
    for (int known : kIds) {
        if (known == id) return true;
    }
    return false;
}

// The monitor's icon at a system size: from the bitmap library, else the resource library.
HICON LoadMonitorIcon(const WindowModules& modules, int widthMetric, int heightMetric) {
    // LR_SHARED icons are owned by the system and are not destroyed here. The result is null when
    // neither library has the icon at that size.
    for (HINSTANCE module : {modules.bitmaps, modules.resources}) {
        if (module == nullptr) continue;
        HANDLE icon =
            LoadImageW(module, MAKEINTRESOURCEW(kIconMonitor), IMAGE_ICON,
                       GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_SHARED);
        if (icon != nullptr) return static_cast<HICON>(icon);
    }
    return nullptr;
}

}  // namespace

CDetail* CurrentStatusWindow() { return g_currentWindow; }
void SetCurrentStatusWindow(CDetail* window) { g_currentWindow = window; }

void SetWatchPeriodForTests(DWORD milliseconds) { g_watchPeriodForTests = milliseconds; }

void EmergencyProc() {
    TraceScope scope(L"CDetail::Emergency");
    CDetail* window = g_currentWindow;
    // The message is posted, not sent, so the watchdog's caller does not wait for the window.
    // Nothing happens when no window is current or it has no handle yet.
    if (window != nullptr && window->Window() != nullptr) {
        PostMessageW(window->Window(), WM_USERUPDATESTATUS, kReasonWatchdog, 0);
    }
}

CDetail::CDetail(const WindowModules& modules, ProgressMeterInterface* progressMeter,
                 const ViewModelSettings& settings, const NotificationSettings& notifications)
    : CDialogBase(modules.resources, nullptr, kStatusWindowTemplate),
      m_modules(modules),
      m_pProgressMeter(progressMeter),
      m_settings(settings),
      m_notifications(notifications) {}

// EndProc closes m_hMap and sets it to null, so the handle is closed once, whichever path runs.
CDetail::~CDetail() {
    // A window that never ran still owns what DoModal gathered.
    if (m_hMap != nullptr) CloseHandle(m_hMap);
}

std::wstring CDetail::PrinterOrPort() const { return m_bUsePort ? m_portName : m_printerName; }

// Gathers the request and runs the window. It returns 2 without a window when the driver key is
// empty or the progress meter fails to start; otherwise it returns the modeless run's result.
INT_PTR CDetail::DoModal(const StatusWindowRequest& request) {
    TraceScope scope(L"CDetail::DoModal");
    m_iDialogType = request.viewType;
    m_requestData.clear();
    // Only view type 3 keeps the request block, and only when it holds 4 to kMaxRequestDataSize
    // bytes. Any other block is dropped silently.
    if (request.viewType == 3 && request.requestData != nullptr && request.requestSize > 3 &&
        request.requestSize <= kMaxRequestDataSize) {
        const BYTE* bytes = static_cast<const BYTE*>(request.requestData);
        m_requestData.assign(bytes, bytes + request.requestSize);
    }
    m_printerName = request.printerName;
    m_driverName = request.driverName;
    m_portName = request.portName;
    m_modelId = request.modelId;
    m_dataFile = request.dataFile;
    // An empty printer name switches the window to the port. Captions, channels and the watchdog
    // then use the port name.
    m_bUsePort = m_printerName.empty();
    m_printerKey = request.printerKey;
    // Without a given key, the monitored printer key is looked up. It may stay empty, which turns
    // off position saving in OnMove.
    if (m_printerKey.empty()) FindMonitoredPrinterKey(m_printerName, m_portName, &m_printerKey);
    m_driverKey = request.driverKey;
    m_statusPrinter = request.statusPrinter;

    if (m_driverKey.empty()) {
        ShowMessageBox(nullptr, LoadResourceString(m_modules.resources, kIdsDriverBroken),
                       LoadResourceString(m_modules.resources, kIdsCaption), MB_ICONWARNING);
        return 2;
    }
    if (m_pProgressMeter == nullptr ||
        m_pProgressMeter->Initialize(m_printerName, m_portName) == -1) {
        return 2;
    }
    m_result = RunModeless();
    return m_result;
}

// EndProc runs first, so threads, timers and channels are gone before the dialog ends. The quit
// message then ends the message loop with quitCode.
void CDetail::CloseWindow(INT_PTR endCode, int quitCode) {
    EndProc();
    if (Window() != nullptr) EndDialog(Window(), endCode);
    PostQuitMessage(quitCode);
}

void CDetail::CloseAtStart() { CloseWindow(IDCANCEL, 2); }

// Returns true only when the shared map allows this window. When another window is already shown,
// that window is brought forward: type 1 as a pop-up, type 2 as detail, type 3 with the request
// block forwarded. For any other map answer a message box appears instead.
bool CDetail::CheckSingleInstance() {
    TraceScope scope(L"CDetail::CheckSingleInstance");
    HWND other = nullptr;
    const int answer =
        MultiExecuteCheck(m_printerName, m_portName, kAppStatusWindow, Window(), &other, &m_hMap);
    if (answer == kMapMayShow) return true;
    TraceWrite(scope, L"Dialog has already opened.\n");
    if (answer != kMapAlreadyShown) {
        ShowMessageBox(nullptr, LoadResourceString(m_modules.resources, kIdsCannotOpen),
                       LoadResourceString(m_modules.resources, kIdsCaption), MB_OK);
        return false;
    }
    if (other != nullptr && IsWindow(other)) {
        switch (m_iDialogType) {
            case 1:
                SendMessageW(other, WM_USERPOPUP, 0, 0);
                SetForegroundWindow(other);
                break;
            case 2:
                SetForegroundWindow(other);
                PostMessageW(other, WM_USERDETAIL, 0, 0);
                break;
            case 3:
                if (!m_requestData.empty()) {
                    // Example: a block declaring 40 bytes of which only 32 arrived is not sent. A
                    // declared size of 0 is not sent either.
                    const uint32_t total = DeclaredRequestDataSize(m_requestData.data());
                    // Only a block that is whole is forwarded: the first window reads no more.
                    if (total != 0 && total <= m_requestData.size()) {
                        COPYDATASTRUCT copy{};
                        copy.dwData = 0;
                        copy.cbData = total;
                        copy.lpData = m_requestData.data();
                        SendMessageW(other, WM_COPYDATA, reinterpret_cast<WPARAM>(Window()),
                                     reinterpret_cast<LPARAM>(&copy));
                    }
                }
                break;
            default: break;
        }
    }
    // Marks the map entry as the other window's, so EndProc closes the handle without clearing
    // that entry.
    m_bAlreadyOpen = true;
    return false;
}

// All four objects use the same library, kind and name. Any failed allocation fails the start
// before the status object is initialized.
bool CDetail::InitBdapiObject() {
    const int kind = m_bUsePort ? kBdKindPort : kBdKindPrinter;
    const std::wstring name = PrinterOrPort();
    const std::wstring& library = m_statusPrinter.bdApiLibrary;
    m_pBdStatus.reset(new (std::nothrow) CDetailBdStatus(library, kind, name));
    m_pCommandChannel.reset(new (std::nothrow) CBdCmdChnl(library, kind, name));
    m_pCsicRemainChannel.reset(new (std::nothrow) CBdCmdChnl(library, kind, name));
    m_pResetChannel.reset(new (std::nothrow) CBdCmdChnl(library, kind, name));
    if (!m_pBdStatus || !m_pCommandChannel || !m_pCsicRemainChannel || !m_pResetChannel) {
        return false;
    }
    return m_pBdStatus->Initialize(m_printerName, m_portName, m_modelId, name);
}

// Adds the about item with the first ID of the range WindowProc hands to OnSysCommand. It also
// removes sizing and maximizing from the system menu.
void CDetail::PrepareSystemMenu() {
    HMENU menu = GetSystemMenu(Window(), FALSE);
    if (menu == nullptr) return;
    const std::wstring about = LoadResourceString(m_modules.resources, kIdsAboutMenu);
    if (!about.empty()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, kAboutMenuFirst, about.c_str());
    }
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
}

void CDetail::SetCaption(const std::wstring& text) { SetWindowTextW(Window(), text.c_str()); }

// Reads both periods from the driver values. Local falls back to a resource string and network to
// 30 seconds. Text that wcstol cannot read gives 0, which leaves that period unchanged. The local
// value is also stored as the printer key's Timer.
void CDetail::ApplyPollingPeriods() {
    TraceScope scope(L"CDetail::ApplyPollingPeriods");
    std::wstring local;
    std::wstring network;
    GetDriverValue(L"LocalMonitoringTimer", m_driverName, m_modelId, m_printerName, &local);
    GetDriverValue(L"NetworkMonitoringTimer", m_driverName, m_modelId, m_printerName, &network);
    if (local.empty()) local = LoadResourceString(m_modules.resources, kIdsLocalTimer);
    if (network.empty()) network = L"30";
    const int localSeconds = static_cast<int>(wcstol(local.c_str(), nullptr, 10));
    const int networkSeconds = static_cast<int>(wcstol(network.c_str(), nullptr, 10));
    if (!m_printerKey.empty()) {
        RegistryKey key(HKEY_CURRENT_USER, m_printerKey, false, KEY_ALL_ACCESS);
        if (key.IsOpen()) key.SetDword(L"Timer", static_cast<DWORD>(localSeconds));
    }
    TraceWrite(scope, L"LocalTimer = %d, NetWorkTimer = %d\n", localSeconds, networkSeconds);
    // Negative periods would make the thread poll without pause.
    if (localSeconds > 0) m_pBdStatus->SetLocalPeriod(localSeconds);
    if (networkSeconds > 0) m_pBdStatus->SetNetworkPeriod(networkSeconds);
}

// Starts the status thread, then the three blocking channels. The first failure returns false, and
// the EndProc run by CloseAtStart ends the threads already running.
bool CDetail::StartProducers() {
    if (!m_pBdStatus->StartStatusThread(Window(), nullptr, nullptr)) return false;
    if (!m_pCommandChannel->StartBlockingThread(Window(), kCommandChannels,
                                                sizeof(kCommandChannels))) {
        return false;
    }
    if (!m_pCsicRemainChannel->StartBlockingThread(Window(), kCommandChannels,
                                                   sizeof(kCommandChannels))) {
        return false;
    }
    return m_pResetChannel->StartBlockingThread(Window(), kResetChannels, sizeof(kResetChannels));
}

BOOL CDetail::OnInitDialog() {
    TraceScope scope(L"CDetail::OnInitDialog");
    // Every failure path closes the window yet still returns TRUE, which for WM_INITDIALOG is a
    // focus answer rather than a success flag.
    if (!CheckSingleInstance()) {
        CloseAtStart();
        return TRUE;
    }
    if (!InitBdapiObject()) {
        CloseAtStart();
        return TRUE;
    }
    m_bClosing = false;
    m_bTroubleshooting = false;
    // The watchdog is armed before any producer starts. The test period, when set, overrides the
    // 45 seconds.
    m_watchDog.ResetCounter();
    m_watchDog.SetPeriodSecond(kWatchPeriodSeconds);
    if (g_watchPeriodForTests != 0) m_watchDog.SetPeriodMilliseconds(g_watchPeriodForTests);
    m_watchDog.Wakeup(PrinterOrPort(), [] { EmergencyProc(); });

    m_pSounds.reset(new (std::nothrow) CStatusSounds);
    // A missing sound library is not an error: the window simply runs without sounds.
    if (m_pSounds &&
        !m_pSounds->Open(m_dataFile, GetInstallPath(m_driverName, m_modelId, m_printerName),
                         m_modules.resources)) {
        TraceWrite(scope, L"No sound library : no sounds\n");
        m_pSounds.reset();
    }
    m_lastSoundClass = -1;
    m_resetRetryCount = 0;

    PrepareSystemMenu();
    HICON small = LoadMonitorIcon(m_modules, SM_CXSMICON, SM_CYSMICON);
    HICON big = LoadMonitorIcon(m_modules, SM_CXICON, SM_CYICON);
    if (small != nullptr) {
        SendMessageW(Window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
    if (big != nullptr) SendMessageW(Window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));

    // The 260-wide buffer cuts longer template captions. Example: template caption X and port
    // USB001 give the caption X : USB001.
    wchar_t templateCaption[260] = {};
    GetWindowTextW(Window(), templateCaption, 260);
    SetCaption(std::wstring(templateCaption) + L" : " + PrinterOrPort());

    m_statusInfo.SetDataFile(m_dataFile);
    m_statusInfo.SetPrinter(m_statusPrinter);
    m_statusInfo.SetInkColorNum(m_settings.inkColorNum);
    m_statusInfo.SetSetupUtility(m_settings.setupUtility != 0);
    m_pProgressMeter->SetNoticeWindow(Window());
    m_pProgressMeter->SetAutoClearMask(kAutoClearedWaitReasons);

    ViewNames names;
    names.printerName = m_printerName;
    names.portName = m_portName;
    names.printerKey = m_printerKey;
    names.dataFile = m_dataFile;
    names.modelId = m_modelId;
    if (!m_view.Initialize(Window(), m_modules, names)) {
        CloseAtStart();
        return TRUE;
    }
    m_view.SetInkCount(m_settings.inkColorNum);

    TraceWrite(scope, L"m_iDialogType = %d\n", m_iDialogType);
    // Request type 1 opens in layout 2 with the default status. Types 3 and 4 open in layout 4 and
    // first process any request block. Any other type keeps its number and opens without
    // remembering the position or auto-opening.
    if (m_iDialogType == 1) {
        m_bRememberPosition = true;
        m_bAutoOpen = true;
        SetDefStatus();
        m_iDialogType = 2;
        TraceWrite(scope, L"First dialog type : Popup\n");
    } else if (m_iDialogType == 3 || m_iDialogType == 4) {
        m_bRememberPosition = true;
        m_bAutoOpen = true;
        ReplaceStatus(kStatusSearching, nullptr, 0, 0);
        if (!m_requestData.empty()) ProcessRequest(m_requestData.data(), m_requestData.size());
        m_iDialogType = 4;
        TraceWrite(scope, L"First dialog type : ProgressMeter\n");
    } else {
        m_bRememberPosition = false;
        m_bAutoOpen = false;
        ReplaceStatus(kStatusSearching, nullptr, 0, 0);
        TraceWrite(scope, L"First dialog type : Detail\n");
    }

    // The support page and the buy-ink buttons: offered by what the machine has.
    m_supportPage = FindSupportPage(m_driverName);
    m_view.SetSupportAvailable(HtmHandlerPresent(), !m_supportPage.text.empty());
    RegistryKey inkOrder;
    const std::wstring inkOrderKey = L"Software\\KAVRO\\" + m_driverName + L" IO_URL";
    // Buy ink is offered when the ink-order key exists in either the 64-bit or the 32-bit registry
    // view.
    m_view.SetBuyInkOffered(
        inkOrder.Open(HKEY_LOCAL_MACHINE, inkOrderKey, KEY_READ | KEY_WOW64_64KEY) ||
        inkOrder.Open(HKEY_LOCAL_MACHINE, inkOrderKey, KEY_READ | KEY_WOW64_32KEY));
    // Both buy-ink buttons take the launcher's caption; an empty caption keeps the template's
    // text.
    if (m_view.BuyInkOffered()) {
        const std::wstring caption = CurrentInkSupplyLaunchers().BuyInkCaption(InkPrinter());
        if (!caption.empty()) {
            SetDlgItemTextW(Window(), kBuyInkButton, caption.c_str());
            SetDlgItemTextW(Window(), kBuyInkButton2, caption.c_str());
        }
    }

    // The view stays hidden while status, sound, layout and position are set, and is shown once
    // they are.
    m_view.ShowViewWindow(false);
    if (m_pPrinterStatus) m_view.SetViewStatus(*m_pPrinterStatus, m_progressInfo);
    SetSoundStatus();
    m_view.ChangeDialogType(m_iDialogType);
    PlaceWindow();
    m_view.ShowViewWindow(true);
    m_view.BringToFront();

    ApplyPollingPeriods();
    // Only a window starting in layout 2 with a nonzero commErrDisableTime waits out a grace
    // period, in milliseconds, until kGraceTimerId fires. Otherwise the grace period is over at
    // once.
    if (m_iDialogType == 2 && m_settings.commErrDisableTime != 0) {
        m_bGraceOver = false;
        m_graceTimer = SetTimer(Window(), kGraceTimerId,
                                static_cast<UINT>(m_settings.commErrDisableTime), nullptr);
    } else {
        m_bGraceOver = true;
    }
    ReenableInkOrderNotice(nullptr);
    m_bDispWaitDlg = false;

    // The producers start last, after the view, layout and periods are set, because their results
    // arrive as messages to this window.
    if (!StartProducers()) {
        CloseAtStart();
        return TRUE;
    }
    TraceWrite(scope, L"Exit CDetail::OnInitDialog\n");
    return TRUE;
}

void CDetail::EndProc() {
    TraceScope scope(L"CDetail::EndProc");
    // m_bClosing is set first and the watchdog is shut down, so no emergency update is posted
    // while the rest is torn down.
    m_bClosing = true;
    m_watchDog.Shutdown();
    // The process's meter serves the next window afresh; ending it never waits for this one.
    m_pProgressMeter->Destroy();
    m_view.End();
    // The ink information dialog is closed with a sent message before this window hides.
    HWND inkInfo = m_view.InkInfoDialogWindow();
    if (inkInfo != nullptr) SendMessageW(inkInfo, WM_CLOSE, 0, 0);
    if (Window() != nullptr) ShowWindow(Window(), SW_HIDE);

    // Only the window that owns the map entry clears it; a window that found another one open just
    // closes its handle.
    if (m_hMap != nullptr) {
        if (!m_bAlreadyOpen) ClearMapWindow(m_hMap, m_printerName, m_portName, kAppStatusWindow);
        CloseHandle(m_hMap);
        m_hMap = nullptr;
    }

    // The status thread is ended before its channel is closed and the object freed.
    if (m_pBdStatus) {
        m_pBdStatus->EndStatusThread(1);
        // Status reads do not wait for a reply: there is nothing to cancel, only to close.
        if (m_pBdStatus->Handle() > 0) m_pBdStatus->CloseChannel();
        m_pBdStatus.reset();
    }

    // Timer IDs are killed only while a window handle exists, but the stored timer values are
    // reset either way.
    if (Window() != nullptr) {
        KillTimer(Window(), kProgressTimerId);
        KillTimer(Window(), kWaitTimerId);
        KillTimer(Window(), kGraceTimerId);
        KillTimer(Window(), kResetRetryTimerId);
    }
    m_resetRetryTimer = 0;
    if (m_pSounds) {
        m_pSounds->Stop();
        m_pSounds.reset();
    }
    m_progressTimer = 0;
    m_bUseProgressTimer = false;
    m_hWaitTimer = 0;
    m_graceTimer = 0;
    m_pPrinterStatus.reset();

    // For each command channel, the thread is ended first, then any receive still waiting on its
    // handle is cancelled before the channel closes.
    for (std::unique_ptr<CBdCmdChnl>* channel :
         {&m_pCommandChannel, &m_pCsicRemainChannel, &m_pResetChannel}) {
        if (!*channel) continue;
        (*channel)->EndBlockingThread(1);
        if ((*channel)->Handle() > 0) {
            (*channel)->BDReceiveCancel((*channel)->Handle());
            (*channel)->CloseChannel();
        }
        channel->reset();
    }
}

void CDetail::PlaceWindow() {
    RECT rect{};
    GetWindowRect(Window(), &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // A window that does not remember its position is centred on the screen, and nothing is
    // stored.
    if (!m_bRememberPosition) {
        SetWindowPos(Window(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    RegistryKey key(HKEY_CURRENT_USER, m_printerKey, false, KEY_ALL_ACCESS);
    PlacementInput input{};
    // A missing key or value gives kUnknownPopupPosition, which PlacePopupWindow receives as it
    // is.
    input.storedX =
        key.IsOpen() ? key.QueryDword(L"PopupPOSX", kUnknownPopupPosition) : kUnknownPopupPosition;
    input.storedY =
        key.IsOpen() ? key.QueryDword(L"PopupPOSY", kUnknownPopupPosition) : kUnknownPopupPosition;
    input.areaWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    // Some systems report a full-screen height beyond the work area (Wine's reaches under the
    // taskbar and past the screen): the window is kept within the work area.
    input.areaHeight = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    RECT workArea{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0) && workArea.bottom > 0) {
        input.areaHeight = (std::min)(input.areaHeight, static_cast<int>(workArea.bottom));
    }
    input.windowWidth = width;
    input.windowHeight = height;
    const int layout = m_view.CurrentLayout();
    input.followsJob = layout == 3 || layout == 4;
    const Placement placement = PlacePopupWindow(input);
    SetWindowPos(Window(), nullptr, placement.x, placement.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A position that PlacePopupWindow had to choose itself is stored, so the next window starts
    // there.
    if (placement.fallbackUsed && key.IsOpen()) {
        key.SetDword(L"PopupPOSX", static_cast<DWORD>(placement.x));
        key.SetDword(L"PopupPOSY", static_cast<DWORD>(placement.y));
    }
}

void CDetail::OnMove() {
    // Each move while the position is remembered writes the window's top-left corner to PopupPOSX
    // and PopupPOSY.
    if (!m_bRememberPosition || m_printerKey.empty()) return;
    RECT rect{};
    if (!GetWindowRect(Window(), &rect)) return;
    RegistryKey key(HKEY_CURRENT_USER, m_printerKey, false, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return;
    key.SetDword(L"PopupPOSX", static_cast<DWORD>(rect.left));
    key.SetDword(L"PopupPOSY", static_cast<DWORD>(rect.top));
}

void CDetail::OnSize(WPARAM kind) {
    HMENU menu = GetSystemMenu(Window(), FALSE);
    // When restored, the window can be minimized only in layout 3, and its caption returns to the
    // view's title. When minimized, only restoring is offered.
    if (kind == SIZE_RESTORED) {
        if (menu != nullptr) {
            EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | MF_GRAYED);
            EnableMenuItem(menu, SC_MINIMIZE,
                           MF_BYCOMMAND | (m_view.CurrentLayout() == 3 ? MF_ENABLED : MF_GRAYED));
        }
        SetCaption(m_view.Title());
    } else if (kind == SIZE_MINIMIZED && menu != nullptr) {
        EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | MF_ENABLED);
        EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
    }
}

void CDetail::OnClose() {
    HMENU menu = GetSystemMenu(Window(), FALSE);
    if (menu != nullptr) {
        const UINT state = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
        // GetMenuState gives -1 for a missing close item. A missing, grayed or disabled close item
        // makes WM_CLOSE do nothing.
        if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)) != 0) return;
    }
    CloseWindow(IDCANCEL, 2);
}

void CDetail::OnEndSession(bool ending) {
    // A shutdown that was cancelled leaves the window as it was.
    if (!ending) return;
    // The meter is destroyed ahead of EndProc. No quit message is posted and the dialog is not
    // ended here.
    m_pProgressMeter->Destroy();
    EndProc();
}

LRESULT CDetail::OnPowerBroadcast(WPARAM event) {
    // Only a suspend closes the window. WindowProc returns this value to the system through
    // DWLP_MSGRESULT.
    if (event != PBT_APMSUSPEND) return TRUE;
    m_pProgressMeter->Destroy();
    CloseWindow(IDCANCEL, 2);
    return 0;
}

void CDetail::OnSysCommand(WPARAM id) {
    TraceScope scope(L"CDetail::OnSysCommand");
    TraceWrite(scope, L"version dialog (%d)\n", static_cast<int>(id));
    VersionSources sources;
    sources.driverName = m_driverName;
    sources.modelId = m_modelId;
    sources.dataFile = m_dataFile;
    sources.printerName = m_printerName;
    sources.bdApiLibrary = m_statusPrinter.bdApiLibrary;
    // Every ID in the about range opens the same version dialog; the ID is only traced.
    CVersionDialog version(m_modules.resources, Window(), sources);
    version.RunModeless();
}

void CDetail::OnCartridgeInfo() {
    CartridgeInfoLauncher* launcher = CurrentCartridgeInfoLauncher();
    if (launcher == nullptr) return;
    // logoResult is not filled, so the dialog gets -1, meaning not known.
    CartridgeInfoRequest request;
    request.owner = Window();
    request.modules = m_modules;
    request.printerName = m_printerName;
    request.dataFile = m_dataFile;
    request.bdApiLibrary = m_statusPrinter.bdApiLibrary;
    request.inkCodes = m_view.InkTankView().InkCodes();
    launcher->ShowCartridgeInfo(request);
}

void CDetail::OnCommand(UINT id) {
    switch (id) {
        case IDOK: OnOk(); break;
        case kServiceCallButton: OnServiceCall(); break;
        case kTroubleShootButton: OnTroubleShoot(); break;
        case kStopButton: OnStopButton(); break;
        case kPauseButton: OnPauseButton(); break;
        case kCancelButton: OnCancelButton(); break;
        case kTipsButton: m_view.ToggleTips(); break;
        case kHelpButton: OnHelp(); break;
        case kSubButton: OnSubButton(); break;
        case kSupportButton: OnSupport(); break;
        case kCartridgeInfoButton: OnCartridgeInfo(); break;
        case kBuyInkButton:
        case kBuyInkButton2: OnBuyInk(); break;
        case kPrintQueueButton:
        case kPrintQueueButton2: OnPrintQueue(); break;
        default: break;
    }
}

BOOL CDetail::OnCopyData(const COPYDATASTRUCT* data) {
    TraceScope scope(L"CDetail::OnCopyData");
    TraceWrite(scope, L"WM_COPYDATA");
    // Blocks under 4 bytes are refused; WindowProc answers TRUE whatever this returns.
    if (data == nullptr || data->lpData == nullptr || data->cbData < 4) return FALSE;
    ProcessRequest(data->lpData, data->cbData);
    return TRUE;
}

void CDetail::ProcessRequest(const void* block, size_t given) {
    TraceScope scope(L"CDetail::ProcessRequest");
    RequestData request;
    const RequestDataError error = ReadRequestData(block, given, &request);
    if (error != RequestDataError::kNone) {
        TraceWrite(scope, L"Request refused : %hs\n", RequestDataErrorName(error));
        return;
    }
    const WindowRequest decided = DecideWindowRequest(request);
    // Example: a request decided as kAddJob gives code 3 and is sent on to OnUserAddJob. kNothing
    // gives 1 and does nothing, and any other kind opens the detail layout.
    int code = 2;
    if (decided.kind == WindowRequest::Kind::kNothing) code = 1;
    if (decided.kind == WindowRequest::Kind::kAddJob) code = 3;
    TraceWrite(scope, L"Request dialog : %d\n", code);
    if (code == 2) {
        SendMessageW(Window(), WM_USERDETAIL, 0, 0);
    } else if (code == 3) {
        // The option and job ID travel as 32-bit values in wParam and lParam.
        SendMessageW(Window(), WM_USERADDJOB,
                     static_cast<WPARAM>(static_cast<uint32_t>(decided.option)),
                     static_cast<LPARAM>(static_cast<uint32_t>(decided.job_id)));
    }
}

void CDetail::OnUserAddJob(WPARAM option, LPARAM jobId) {
    TraceScope scope(L"CDetail::OnUserAddJob");
    TraceWrite(scope, L"JobID : 0x%08x, Option : 0x%08x\n", static_cast<unsigned>(jobId),
               static_cast<unsigned>(option));
    m_pProgressMeter->AddPMJob(static_cast<DWORD>(jobId), static_cast<DWORD>(option));
}

void CDetail::OnUserDetail() {
    m_bAutoOpen = false;
    const int layout = m_view.CurrentLayout();
    // In layouts 1 and 2, only an open wait dialog is brought forward. Only layout 4 turns into
    // the detail layout, centred and with a fresh searching status; layout 3 ignores the request.
    if (layout == 1 || layout == 2) {
        if (m_hWaitDialog != nullptr && IsWindow(m_hWaitDialog)) SetForegroundWindow(m_hWaitDialog);
        return;
    }
    if (layout != 4) return;
    m_bRememberPosition = false;
    ReplaceStatus(kStatusSearching, nullptr, 0, 0);
    RefreshView();
    m_view.ChangeDialogType(2);
    PlaceWindow();
}

HBRUSH CDetail::OnCtlColorStatic(HWND control) {
    const int id = GetDlgCtrlID(control);
    if (IsWhiteStatic(id)) return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // The buy-ink button's highlight is the views' own brush.
    if (id == 388) return m_view.HighlightBrush();
    return nullptr;
}

void CDetail::OnTimer(UINT_PTR id) {
    TraceScope scope(L"CDetail::OnTimer");
    TraceWrite(scope, L"Enter CDetail::OnTimer nIDEvent = %d\n", static_cast<int>(id));
    // The grace timer does not return here, so its ID still goes through the checks below.
    if (id == kGraceTimerId) EndGraceTime();
    // The reset retry timer fires once: it is killed before the reset command is sent again.
    if (id == kResetRetryTimerId) {
        KillTimer(Window(), kResetRetryTimerId);
        m_resetRetryTimer = 0;
        SendResetCommand(true);
        return;
    }
    // The wait timer also fires once. The pending job ID is posted, then the timer and the job are
    // cleared.
    if (m_hWaitTimer != 0 && id == m_hWaitTimer) {
        PostMessageW(Window(), WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(m_pendingWaitJob));
        KillTimer(Window(), m_hWaitTimer);
        m_hWaitTimer = 0;
        m_pendingWaitJob = 0;
        TraceWrite(scope, L"Exit CDetail::OnTimer nIDEvent == m_hWaitTimer\n");
        return;
    }
    if (m_progressTimer != 0 && id == m_progressTimer) {
        // SendMessageW runs the status handler at once on this thread. m_TimerFlag makes a timer
        // that arrives during that handler return without effect.
        if (m_TimerFlag) {
            TraceWrite(scope, L"Exit CDetail::OnTimer m_TimerFlag != 0\n");
            return;
        }
        m_TimerFlag = true;
        KillTimer(Window(), m_progressTimer);
        m_progressTimer = 0;
        m_bUseProgressTimer = false;
        SendMessageW(Window(), WM_PROGRESSIF_STATUS, kProgressFromTimer, 0);
        m_TimerFlag = false;
    }
}

INT_PTR CDetail::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: return OnInitDialog();
        case WM_COMMAND: OnCommand(LOWORD(wParam)); return TRUE;
        case WM_SYSCOMMAND: {
            const UINT id = static_cast<UINT>(wParam);
            // Only the about range is handled here; every other system command returns FALSE and
            // gets the default handling.
            if (id >= kAboutMenuFirst && id <= kAboutMenuLast) {
                OnSysCommand(id);
                return TRUE;
            }
            return FALSE;
        }
        case WM_TIMER: OnTimer(wParam); return FALSE;
        case WM_CLOSE: OnClose(); return FALSE;
        case WM_MOVE: OnMove(); return FALSE;
        case WM_SIZE: OnSize(wParam); return TRUE;
        case WM_ACTIVATE:
            // Activating a hidden window hands the foreground to its wait dialog when one is open.
            if (LOWORD(wParam) == WA_ACTIVE && m_hWaitDialog != nullptr &&
                IsWindow(m_hWaitDialog) && !IsWindowVisible(Window())) {
                SetForegroundWindow(m_hWaitDialog);
            }
            return TRUE;
        case WM_ENDSESSION: OnEndSession(wParam != FALSE); return FALSE;
        case WM_POWERBROADCAST:
            // A dialog procedure cannot return the broadcast's result directly, so the result goes
            // through DWLP_MSGRESULT.
            SetWindowLongPtrW(Window(), DWLP_MSGRESULT, OnPowerBroadcast(wParam));
            return TRUE;
        case WM_DRAWITEM:
            m_view.OnDrawItem(static_cast<UINT>(wParam),
                              reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_WINDOWPOSCHANGING:
            // In layout 4, every attempt to show the window becomes a hide, so the window stays
            // out of sight.
            if (m_view.CurrentLayout() == 4 && lParam != 0) {
                WINDOWPOS* position = reinterpret_cast<WINDOWPOS*>(lParam);
                if ((position->flags & SWP_SHOWWINDOW) != 0) {
                    position->flags = (position->flags & ~SWP_SHOWWINDOW) | SWP_HIDEWINDOW;
                }
            }
            return FALSE;
        case WM_MOVING:
            // While dragging, the window's size is held at the view's width and height.
            if (lParam != 0) {
                RECT* rect = reinterpret_cast<RECT*>(lParam);
                rect->right = rect->left + m_view.Width();
                rect->bottom = rect->top + m_view.Height();
            }
            return TRUE;
        case WM_ENTERSIZEMOVE: m_bInSizeMove = true; return TRUE;
        case WM_EXITSIZEMOVE: m_bInSizeMove = false; return TRUE;
        case WM_QUERYNEWPALETTE: InvalidateRect(Window(), nullptr, TRUE); return TRUE;
        // The dialog background is the stock white brush, matching the white statics.
        case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
        case WM_CTLCOLORSTATIC:
            return reinterpret_cast<INT_PTR>(OnCtlColorStatic(reinterpret_cast<HWND>(lParam)));
        case WM_COPYDATA: OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam)); return TRUE;
        case WM_USERADDJOB: OnUserAddJob(wParam, lParam); return TRUE;
        case WM_USERDETAIL: OnUserDetail(); return TRUE;
        case WM_RESULT_BDSENDREV: OnBdSendRev(static_cast<int>(wParam)); return TRUE;
        case WM_PROGRESSIF_STATUS: OnProgressIFStatus(wParam, lParam); return TRUE;
        case WM_PROGRESSIF_WAIT: OnProgressIFWait(static_cast<DWORD>(lParam)); return TRUE;
        case WM_RESULT_BDDEVICEID: OnResultBDDeviceID(static_cast<int>(wParam)); return TRUE;
        case WM_RESULT_BDSTCHANNEL: OnResultBDStChannel(static_cast<int>(wParam)); return TRUE;
        case WM_RESULT_BDSTATUS: OnResultBDStatus(static_cast<int>(wParam)); return TRUE;
        case WM_USERUPDATESTATUS:
            UpdateStatus(static_cast<int>(wParam), static_cast<int>(lParam));
            return TRUE;
        // The wait dialog reports its handle in lParam; OnUserDetail and WM_ACTIVATE later bring
        // it forward.
        case WM_USERWAITDLG: m_hWaitDialog = reinterpret_cast<HWND>(lParam); return TRUE;
        default: return FALSE;
    }
}

}  // namespace zel
