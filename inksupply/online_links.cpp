/*
 * Finds a web link for a printer by category. FindOnlineLink switches on the category and reads
 * the driver's TS_URL or IO_URL key. Each registered address comes back as it is, or, when it is
 * the marker, the question goes on to the URL library found for the printer and driver. The shop
 * link also loads the model's resource library for the address prefix. When the data file enables
 * it, that link asks the caller's readStatus for levels to append. Every path ends in an
 * OnlineLink, whose default value means none.
 */
#include "inksupply/online_links.h"

#include <windows.h>

#include "foundation/driver_data_file.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"
#include "inksupply/online_link_rules.h"
#include "inksupply/url_library.h"
#include "status/ink_status_url.h"
#include "window/support_page_text.h"

namespace zel {
namespace {

// String of the resource library the shop address begins with.
constexpr UINT IDS_BUYINKURLPREFIX = 31085;
// Sub-keys looked at beyond "E".
constexpr DWORD kMostSubKeys = 256;

// Uses the same view order as the settings file: the 32-bit view is tried only after the 64-bit
// view fails.
bool OpenMachineKey(RegistryKey* key, const std::wstring& name) {
    return key->Open(HKEY_LOCAL_MACHINE, name, KEY_READ | KEY_WOW64_64KEY) ||
           key->Open(HKEY_LOCAL_MACHINE, name, KEY_READ | KEY_WOW64_32KEY);
}

std::wstring SupportAddressOf(const std::wstring& keyName, const std::wstring& subKey) {
    RegistryKey key;
    // A sub-key that will not open, or that has no TSupportURL, gives an empty text, so the caller
    // moves on to the next sub-key.
    if (!OpenMachineKey(&key, keyName + L"\\" + subKey)) return std::wstring();
    return key.QueryString(L"TSupportURL", std::wstring());
}

// "TSupportURL" of sub-key "E", else of the first sub-key in order that has one; nothing when
// the TS_URL key is missing.
std::optional<std::wstring> ReadSupportAddress(const std::wstring& driverName) {
    const std::optional<std::wstring> keyName =
        SupportKeyName(driverName, SupportKeyKind::kSupportAddress);
    RegistryKey key;
    if (!keyName || !OpenMachineKey(&key, *keyName)) return std::nullopt;
    // Sub-key E is tried by name before the enumeration, so it wins even when it is not the first
    // sub-key.
    std::wstring address = SupportAddressOf(*keyName, L"E");
    // The loop stops at the first non-empty address, and it looks at no more than 256 sub-keys.
    for (DWORD index = 0; address.empty() && index < kMostSubKeys; ++index) {
        const std::wstring subKey = key.EnumKey(index);
        // An empty sub-key name is taken as the end of the enumeration.
        if (subKey.empty()) break;
        address = SupportAddressOf(*keyName, subKey);
    }
    // An open key with no address in any sub-key gives an empty text, not nothing.
    return address;
}

OnlineLink Found(const std::wstring& text) { return OnlineLink{kLinkCopied, text}; }

OnlineLink FromUrlLibrary(const OnlineLinkRequest& request, const std::wstring& additional) {
    const std::optional<UrlLibraryPlace> place =
        FindUrlLibrary(request.printerName, request.driverName);
    // When no library is found for this printer and driver, the answer is none.
    if (!place) return OnlineLink{};
    const std::optional<std::wstring> answer =
        AskUrlLibrary(*place, request.category, additional.empty() ? nullptr : &additional);
    return answer ? Found(*answer) : OnlineLink{};
}

// A registered address, or the URL library when it is the marker; none when it is empty.
OnlineLink RegisteredOrLibrary(const OnlineLinkRequest& request, const std::wstring& address) {
    if (address.empty()) return OnlineLink{};
    // The marker is matched exactly, case included; the library then gets the caller's additional
    // text unchanged.
    if (IsUrlLibraryMarker(address)) return FromUrlLibrary(request, request.additional);
    return Found(address);
}

// Holds a library loaded only as data and image resources, so none of its code runs. It frees the
// library on destruction and cannot be copied, so the library is freed once.
struct DataLibrary {
    HMODULE module = nullptr;
    explicit DataLibrary(const std::wstring& path)
        : module(path.empty()
                     ? nullptr
                     : LoadLibraryExW(path.c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~DataLibrary() {
        if (module != nullptr) FreeLibrary(module);
    }
    DataLibrary(const DataLibrary&) = delete;
    DataLibrary& operator=(const DataLibrary&) = delete;
};

OnlineLink BuyInkLink(const OnlineLinkRequest& request) {
    TraceScope scope(L"CGoKavroUrl::BuyInk");
    const std::wstring orderUrl = ReadInkOrderKeyValue(request.driverName, L"INK_OrderURL");
    // Without an INK_OrderURL value there is no shop link, and no library is loaded.
    if (orderUrl.empty()) return OnlineLink{};
    DataLibrary resources(request.resourceLibrary);
    // Both an empty library path and a failed load end here.
    if (resources.module == nullptr) {
        TraceWrite(scope, L"Error : no resource library\n");
        return OnlineLink{};
    }
    InkStatusUrlSource source;
    source.resources = resources.module;
    source.dataFile = request.dataFile;
    source.modelId = request.modelId;
    // The status is read only when the model puts the levels into the address; a failed read
    // leaves them out.
    std::optional<StatusRecord> record;
    // Levels need a data file, a model and EnableStatUrl=1 in the model's section. Any other
    // value, or a missing one (read as 0), leaves the levels out.
    const bool withLevels = !request.dataFile.empty() && !request.modelId.empty() &&
                            GetPrivateProfileIntW(request.modelId.c_str(), L"EnableStatUrl", 0,
                                                  request.dataFile.c_str()) == 1;
    // An empty readStatus is never called; the address then has no levels.
    if (withLevels && request.readStatus) record = request.readStatus();
    const StatusRecord* levels = record ? &*record : nullptr;
    if (IsUrlLibraryMarker(orderUrl)) {
        // For the library, the status text is built with second argument 0, and BuyInkLibraryText
        // then drops a leading &.
        const std::wstring inkStatus = levels != nullptr ? GetInkStatusURL(levels, 0, source) : L"";
        return FromUrlLibrary(request, BuyInkLibraryText(inkStatus, request.additional));
    }
    // Texts are joined, never used as a format.
    std::wstring address = LoadResourceString(resources.module, IDS_BUYINKURLPREFIX) + orderUrl;
    // Here the status text uses argument 1 and is appended right after the shop address.
    if (levels != nullptr) address += GetInkStatusURL(levels, 1, source);
    return Found(address);
}

}  // namespace

std::wstring ReadInkOrderKeyValue(const std::wstring& driverName, const std::wstring& valueName) {
    // A driver name holding a backslash is refused, so the name cannot reach into another key.
    if (driverName.empty() || driverName.find(L'\\') != std::wstring::npos) return std::wstring();
    // This is the same key that InkOrderKeyName builds, with a lower-case first part; registry key
    // names ignore case.
    const std::wstring keyName = L"software\\KAVRO\\" + driverName + L" IO_URL";
    RegistryKey key;
    if (OpenMachineKey(&key, keyName)) return key.QueryString(valueName, std::wstring());
    MachineKeyReader reader(keyName, KEY_READ);
    return reader.IsOpen() ? reader.QueryString(valueName, std::wstring()) : std::wstring();
}

// The value name passed in is ignored; INK_IntroURL is always read.
std::wstring GetSmrtMeridoIntroURL(const std::wstring&, const std::wstring& driverName) {
    return ReadInkOrderKeyValue(driverName, L"INK_IntroURL");
}

OnlineLink FindOnlineLink(const OnlineLinkRequest& request) {
    TraceScope scope(L"CGoKavroUrl::GetGoKavroUrl");
    // Without a printer name no category is looked up, not even through the library.
    if (request.printerName.empty()) return OnlineLink{};
    switch (request.category) {
        case GE_CT_ELINK: {
            const std::optional<std::wstring> address = ReadSupportAddress(request.driverName);
            // Nothing here means there is no TS_URL key at all.
            if (!address) return OnlineLink{};
            // A key without an address answers an empty one.
            if (IsUrlLibraryMarker(*address)) return FromUrlLibrary(request, request.additional);
            // An empty address is still returned as found, with kLinkCopied.
            return Found(*address);
        }
        case GE_CT_SINTRO:
            return RegisteredOrLibrary(request,
                                       GetSmrtMeridoIntroURL(L"INK_IntroURL", request.driverName));
        case GE_CT_SMART:
            return RegisteredOrLibrary(request,
                                       ReadInkOrderKeyValue(request.driverName, L"INK_SmartURL"));
        case GE_CT_BUYINK: return BuyInkLink(request);
        // Any category not handled above goes straight to the URL library with the caller's
        // additional text.
        default: return FromUrlLibrary(request, request.additional);
    }
}

}  // namespace zel
