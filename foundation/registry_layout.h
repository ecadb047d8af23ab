// Names of the keys and values the system reads and writes, in one place.
#pragma once

#include <windows.h>

namespace zel::layout {

// ---- The user's registry (HKEY_CURRENT_USER) ------------------------------------------------

// The two printer lists; each printer's key is "<list>\P" + 16 zero-padded digits.
constexpr wchar_t kLocalTargetList[] = L"Software\\KAVRO\\ZEL3\\ZELData\\KVLTarget";
// Lies beside kLocalTargetList under kZelDataKey; both are filled into kPrinterKeyFormat.
constexpr wchar_t kNetworkTargetList[] = L"Software\\KAVRO\\ZEL3\\ZELData\\KVNTarget";
// %s takes one of the two lists and %016d an index padded with zeros to 16 digits:
// kLocalTargetList with 7 gives "...\KVLTarget\P0000000000000007".
constexpr wchar_t kPrinterKeyFormat[] = L"%s\\P%016d";
// The parent of both printer lists, each of which extends this path by one key.
constexpr wchar_t kZelDataKey[] = L"Software\\KAVRO\\ZEL3\\ZELData";

// Values under a printer's key.
constexpr wchar_t kName[] = L"Name";
constexpr wchar_t kSetting[] = L"Setting";
// The two values named for Setting; any other stored value matches neither.
constexpr DWORD kSettingValid = 0;
constexpr DWORD kSettingGone = 255;
constexpr wchar_t kTimer[] = L"Timer";
// Stored in Timer when a printer's key is created; no unit is fixed here.
constexpr DWORD kTimerAtCreation = 10;
constexpr wchar_t kSoundNotifyEnable[] = L"SoundNotifyEnable";
constexpr wchar_t kTrayIconEnable[] = L"TrayIconEnable";
constexpr wchar_t kTrayIconSelected[] = L"TrayIconSelected";
constexpr wchar_t kStatus[] = L"Status";
constexpr wchar_t kChannel[] = L"Channel";
constexpr wchar_t kComStatus[] = L"ComStatus";
// The default for ComStatus, as kDisplayTipsDefault is for DisplayTips.
constexpr DWORD kComStatusDefault = 2;
constexpr wchar_t kDisplayTips[] = L"DisplayTips";
constexpr DWORD kDisplayTipsDefault = 1;
constexpr wchar_t kPopupPosX[] = L"PopupPOSX";
constexpr wchar_t kPopupPosY[] = L"PopupPOSY";
// Read with PopupPOSX and PopupPOSY; being nonzero, it stays apart from a stored 0.
constexpr DWORD kNoPopupPosition = 0x70000000;
// %d takes the level number: 3 gives "InkOrderLevel_3".
constexpr wchar_t kInkOrderLevelFormat[] = L"InkOrderLevel_%d";  // 1 to 6
// All 32 bits set, the same as static_cast<DWORD>(-1).
constexpr DWORD kUnset = 0xFFFFFFFF;
constexpr wchar_t kInkOrderDisable[] = L"InkOrderDisable";
constexpr wchar_t kIoEnablePopup[] = L"IoEnablePopup";
constexpr wchar_t kCsicLastCheck[] = L"CsicLastCheck";
constexpr wchar_t kNotifyKey[] = L"Notify";  // values "000" to "999"
constexpr wchar_t kInkMonitorKey[] = L"IC_JP";
constexpr wchar_t kInitialize[] = L"Initialize";
constexpr wchar_t kDisable[] = L"Disable";
constexpr wchar_t kEnvCheck[] = L"EnvCheck";
// %s takes a printer key and %.2d pads to at least two digits: 4 gives "...\IC_JP\PopupInk04",
// while 123 keeps all three digits; IC_JP is the same name as kInkMonitorKey.
constexpr wchar_t kPopupInkKeyFormat[] = L"%s\\IC_JP\\PopupInk%.2d";
constexpr wchar_t kPopup[] = L"Popup";
constexpr wchar_t kIsPopup[] = L"IsPopup";
constexpr wchar_t kInkRemain[] = L"InkRemain";
constexpr wchar_t kColor[] = L"Color";

// Other keys of the user.
constexpr wchar_t kTraceSwitchKey[] = L"Software\\Kavro\\ZEL3";
constexpr wchar_t kTraceSwitchValue[] = L"log";
constexpr wchar_t kTrayLogSwitchKey[] = L"SOFTWARE\\KAVRO\\ZEL3";
constexpr wchar_t kTrayLogSwitchValue[] = L"ZL_IC";
// The same path as kMachineDebugKey; this one is opened under HKEY_CURRENT_USER, that one under
// HKEY_LOCAL_MACHINE.
constexpr wchar_t kDebugKey[] = L"Software\\Kavro\\ZEL3\\Debug";
constexpr wchar_t kDebugNation[] = L"Debug_Nation";
// The user's region setting that Windows keeps; Nation is its value name.
constexpr wchar_t kGeoKey[] = L"Control Panel\\International\\Geo";
constexpr wchar_t kNation[] = L"Nation";
// The per-user Run key, whose values Windows starts at logon.
constexpr wchar_t kRunKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";

// ---- The machine registry (HKEY_LOCAL_MACHINE) ----------------------------------------------

constexpr wchar_t kZelCommonKey[] = L"Software\\KAVRO\\ZEL3\\ZELCommon";  // redirectable
constexpr wchar_t kRstFreplace[] = L"RST_FREPLACE";
constexpr wchar_t kErrBdApiInUse[] = L"ERR_BDAPIINUSE";
constexpr wchar_t kErrOthers[] = L"ERR_OTHERS";
constexpr wchar_t kSnmpCommunity[] = L"SnmpCommunity";  // ZELCommon; never traced
// Begins with a backslash so it is appended straight to the driver key's path, with no separator
// added.
constexpr wchar_t kMenuSubKey[] = L"\\Menu";            // after the driver key; redirectable
constexpr wchar_t kMachineDebugKey[] = L"Software\\Kavro\\ZEL3\\Debug";
constexpr wchar_t kDebugSysTimeStr[] = L"DebugSysTimeStr";
constexpr wchar_t kEnableProgress[] = L"EnableProgress";
constexpr wchar_t kBdApiInfoKey[] = L"Software\\KAVRO\\BDAPIInfo";
constexpr wchar_t kBdRequestRouterKey[] = L"Software\\KAVRO\\BDPrinter\\BDRequestRouter";
constexpr wchar_t kSAgentKey[] = L"Software\\KAVRO\\BDPrinter\\SAgent";
constexpr wchar_t kSAgent2Key[] = L"Software\\KAVRO\\BDPrinter\\SAgent2";
constexpr wchar_t kSAgent4Key[] = L"Software\\KAVRO\\BDPrinter4\\SAgent4";
constexpr wchar_t kShare4Key[] = L"Software\\KAVRO\\BDPrinter4\\SHARE4";
// %s takes the driver name: driver "XY" gives "Software\KAVRO\XY IO_URL", a key name with a space
// in it.
constexpr wchar_t kInkOrderUrlKeyFormat[] = L"Software\\KAVRO\\%s IO_URL";       // driver name
// Same pattern as the ink order key; the lowercase "software" names the same key, since the
// registry ignores case.
constexpr wchar_t kInkMonitorMachineKeyFormat[] = L"software\\KAVRO\\%s IC_JP";  // driver name
constexpr wchar_t kMeridoJpKey[] = L"software\\KAVRO\\MERIDO_JP";
// Ends in a backslash so a sub-key name can be appended directly.
constexpr wchar_t kKavroSoftwareKey[] = L"software\\KAVRO\\";

// ---- The per-driver key, looked up in the driver's install data -----------------------------

constexpr wchar_t kZelDriverKeyPrefix[] = L"Software\\KAVRO\\ZEL3\\Driver\\";
constexpr wchar_t kProfileKey[] = L"Software\\KAVRO\\ZEL3\\Profile";
constexpr wchar_t kInstallPath[] = L"InstallPath";
constexpr wchar_t kModelId[] = L"ModelID";
constexpr wchar_t kProfile[] = L"Profile";
constexpr wchar_t kServiceName[] = L"ZELSRV_NAME";
// A file name, not a value name, as are kDefaultHostProgram and kDefaultTrayProgram.
constexpr wchar_t kDefaultServiceFile[] = L"ZLSRV.EXE";
constexpr wchar_t kServiceInternalName[] = L"ZELSRV_INTERNALNAME";
constexpr wchar_t kHostProgram[] = L"ZL_RUN";
constexpr wchar_t kDefaultHostProgram[] = L"ZLRUN.EXE";
constexpr wchar_t kTrayProgram[] = L"ZL_ICON";
constexpr wchar_t kDefaultTrayProgram[] = L"ZLICON.EXE";
constexpr wchar_t kEnvProgram[] = L"ZL_ENV";
constexpr wchar_t kReceiverProgram[] = L"ZL_RCV";
constexpr wchar_t kBdApiVersion[] = L"BDAPI_VERSION";
constexpr wchar_t kBdApi32[] = L"BDAPI32";
constexpr wchar_t kBdApi2[] = L"BDAPI2";
constexpr wchar_t kBdApi3[] = L"BDAPI3";
constexpr wchar_t kBdApi4[] = L"BDAPI4";
constexpr wchar_t kMapFileName[] = L"MapFileName";
constexpr wchar_t kDepExe[] = L"DepExe";
constexpr wchar_t kDriverUpdateName[] = L"DriverUpdateName";
constexpr wchar_t kInkTankType[] = L"InkTankType";
constexpr wchar_t kInkOrder[] = L"InkOrder";
constexpr wchar_t kNetworkMonitoringTimer[] = L"NetworkMonitoringTimer";
constexpr wchar_t kLocalMonitoringTimer[] = L"LocalMonitoringTimer";
constexpr wchar_t kInkMonitorName[] = L"INKMONITOR_NAME";
constexpr wchar_t kSAgentType[] = L"SAgentType";
constexpr wchar_t kSAgentControlDll[] = L"SAgentControlDll";

// ---- The printer's own data (GetPrinterData) ------------------------------------------------

constexpr wchar_t kMonitorMaskValue[] = L"ZELSetting";  // 1: monitoring masked

}  // namespace zel::layout
