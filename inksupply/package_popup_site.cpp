/*
 * Finds the shop's site number by trying three sources in turn and stopping at the first one that
 * is not empty: a value in an INI-style file under the common application-data folder, a string in
 * the machine registry, and a per-model entry in the driver's data file. Each read has an empty
 * default, so a missing file, section or value just passes on to the next source.
 */
#include "inksupply/package_popup_site.h"

#include <windows.h>
#include <shlobj.h>

#include "foundation/registry_key.h"
#include "foundation/trace.h"

namespace zel {
namespace {

constexpr wchar_t kShopKey[] = L"software\\KAVRO\\MERIDO_JP";
constexpr wchar_t kSiteValue[] = L"SiteNo";

std::wstring FromShopFile() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(
            SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
        return {};
    }
    const std::wstring file = std::wstring(folder) + L"\\KAVRO\\MERIDOJP.DAT";
    wchar_t site[MAX_PATH] = {};
    // The value is cut to at most MAX_PATH - 1 characters and always terminated in site.
    GetPrivateProfileStringW(L"ShopInfo", kSiteValue, L"", site, MAX_PATH, file.c_str());
    return site;
}

std::wstring FromMachineRegistry() {
    // The 64-bit view is opened first; the 32-bit view is tried only when that key does not open.
    RegistryKey key(HKEY_LOCAL_MACHINE, kShopKey, false, KEY_READ | KEY_WOW64_64KEY);
    if (!key.IsOpen()) key.Open(HKEY_LOCAL_MACHINE, kShopKey, KEY_READ | KEY_WOW64_32KEY);
    if (!key.IsOpen()) return {};
    // At most 260 bytes are taken.
    return key.QueryString(kSiteValue, L"", MAX_PATH);
}

}  // namespace

std::wstring GetShopSiteNo(const std::wstring& modelId, const std::wstring& dataFile) {
    TraceScope scope(L"GetShopSiteNo");
    std::wstring site = FromShopFile();
    if (site.empty()) site = FromMachineRegistry();
    // The driver data file is read only with both a model and a file name, since the model names
    // the section read.
    if (site.empty() && !modelId.empty() && !dataFile.empty()) {
        wchar_t text[MAX_PATH] = {};
        GetPrivateProfileStringW(modelId.c_str(), L"MeridoJpSiteNum", L"", text, MAX_PATH,
                                 dataFile.c_str());
        site = text;
    }
    TraceWrite(scope, L"SiteNo = %ls\n", site.c_str());
    return site;
}

}  // namespace zel
