// Names of the keys and values the system reads and writes, in one place.
#pragma once

namespace zel::layout {

// Per-driver key; its values are looked up in the driver's install data.
constexpr wchar_t kZelDriverKeyPrefix[] = L"Software\\KAVRO\\ZEL3\\Driver\\";

// Values of the per-driver key.
constexpr wchar_t kInstallPath[] = L"InstallPath";
constexpr wchar_t kModelId[] = L"ModelID";
constexpr wchar_t kBdApi32[] = L"BDAPI32";
constexpr wchar_t kBdApiVersion[] = L"BDAPI_VERSION";
constexpr wchar_t kServiceName[] = L"ZELSRV_NAME";
constexpr wchar_t kDefaultServiceFile[] = L"ZLSRV.EXE";

// HKEY_CURRENT_USER switches of the two logs.
constexpr wchar_t kTraceSwitchKey[] = L"Software\\Kavro\\ZEL3";
constexpr wchar_t kTraceSwitchValue[] = L"log";
constexpr wchar_t kTrayLogSwitchKey[] = L"SOFTWARE\\KAVRO\\ZEL3";
constexpr wchar_t kTrayLogSwitchValue[] = L"ZL_IC";

}  // namespace zel::layout
