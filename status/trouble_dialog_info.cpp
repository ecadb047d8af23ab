// The trouble-shooting help of a status: the driver's utility library when it offers a fitting
// entry, else a help text resource of the resource library.
#include <cstdio>

#include "comm/bd_api_channel.h"
#include "foundation/driver_data_file.h"
#include "foundation/guarded_call.h"
#include "foundation/outside_library.h"
#include "foundation/proc_binding.h"
#include "foundation/trace.h"
#include "status/status_info.h"

namespace zel {
namespace {

constexpr int kStatusPaperJam = 6;
constexpr int kStatusSetupNeeded = 19;
constexpr int kSupportPaperJamWindow = 4;
constexpr int kSupportInkReplacement = 0;

using UtIsSupportTypeFn = int(WINAPI*)(const wchar_t* printerName, const wchar_t* driverName,
                                       int type);

class LoadedLibrary {
  public:
    LoadedLibrary(const std::wstring& path, DWORD flags)
        : m_module(path.empty() ? nullptr
                   : flags == 0 ? LoadOutsideLibrary(path)
                                : LoadLibraryExW(path.c_str(), nullptr, flags)) {}
    ~LoadedLibrary() {
        if (m_module != nullptr) FreeLibrary(m_module);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    HMODULE Get() const { return m_module; }
    bool Has(const char* name) const { return GetProcAddress(m_module, name) != nullptr; }

  private:
    HMODULE m_module;
};

// The value of a trouble-shooting switch in the user's language section; nothing when the
// section cannot be found.
bool ReadTroubleSwitch(const std::wstring& dataFile, int troubleNo, int* value) {
    wchar_t section[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (SelectLanguageSection(dataFile.c_str(), section, &size) != 0) return false;
    wchar_t key[16] = {};
    std::swprintf(key, 16, L"TSS%03d", troubleNo);
    *value = static_cast<int>(GetPrivateProfileIntW(section, key, 0, dataFile.c_str()));
    return true;
}

}  // namespace

void CStatusInfo::SetTroubleDialogInfo(StatusClassInfo* info) const {
    TraceScope scope(L"CStatusInfo::SetTroubleDialogInfo");
    info->dwType = kTroubleNone;
    info->troubleText.clear();
    info->troubleResource = 0;
    info->troubleParam = 0;
    int enabled = 0;
    if (ReadTroubleSwitch(m_dataFile, info->row.troubleNo, &enabled) && enabled == 0) {
        TraceWrite(scope, L"CStatusInfo::SetTroubleDialogInfo GetCurLangInt() == 0\n");
        return;
    }
    if (info->row.inkParam >= 0 && ChooseUtilityTrouble(info)) return;
    ChooseHelpTextTrouble(info);
}

bool CStatusInfo::ChooseUtilityTrouble(StatusClassInfo* info) const {
    TraceScope scope(L"CStatusInfo::ChooseUtilityTrouble");
    LoadedLibrary utility(m_printer.utilityDllName, 0);
    if (utility.Get() == nullptr) {
        TraceWrite(scope, L"utility library not loaded : %ls\n", m_printer.utilityDllName.c_str());
        return false;
    }
    // The printer is asked about its command channel only when a utility library can use it.
    bool usable = false;
    {
        const bool byPrinter = !m_printer.printerName.empty();
        CBdApiChannel channel(m_printer.bdApiLibrary, byPrinter ? kBdKindPrinter : kBdKindPort,
                              byPrinter ? m_printer.printerName : m_printer.portName,
                              kCommandChannelId, kCommandModeMask);
        usable = channel.IsSelected() && !((channel.SelectedModeBits() & kModeNetwork) != 0 &&
                                           channel.SelectedChannelId() != 0);
    }
    UtIsSupportTypeFn isSupportType = nullptr;
    BindProc(utility.Get(), "UtIsSupportTypeW", &isSupportType);
    auto supports = [&](int type) {
        auto call = [&] {
            return isSupportType(m_printer.printerName.c_str(), m_printer.driverName.c_str(), type);
        };
        return GuardedCall(scope, L"UtIsSupportTypeW", 0, call) != 0;
    };
    const int status = info->row.statusNo;
    if (status == kStatusPaperJam) {
        if (isSupportType != nullptr && supports(kSupportPaperJamWindow) &&
            utility.Has("WndMethodPaperJamW")) {
            TraceWrite(scope, L"Paper Jam Window\n");
            info->dwType = kTroublePaperJamWindow;
            return true;
        }
        return false;
    }
    auto inkReplacementWindow = [&] {
        if (!utility.Has("WndInkReplacementW")) return false;
        TraceWrite(scope, L"Ink Replacement Window\n");
        info->dwType = kTroubleInkWindow;
        info->troubleParam = info->row.inkParam;
        return true;
    };
    if (!usable) return inkReplacementWindow();
    if (status == kStatusSetupNeeded && m_bSetupUtility) {
        if (utility.Has("UtSetupfromZelW")) {
            TraceWrite(scope, L"Setup Utility\n");
            info->dwType = kTroubleSetupUtility;
            info->troubleParam = 0;
            return true;
        }
        return false;
    }
    if ((isSupportType == nullptr || supports(kSupportInkReplacement)) &&
        utility.Has("UtInkReplacementW")) {
        TraceWrite(scope, L"Ink Replacement Utility\n");
        info->dwType = kTroubleInkUtility;
        info->troubleParam = 0;
        return true;
    }
    return inkReplacementWindow();
}

void CStatusInfo::ChooseHelpTextTrouble(StatusClassInfo* info) const {
    TraceScope scope(L"CStatusInfo::ChooseHelpTextTrouble");
    LoadedLibrary resources(m_printer.resourceName,
                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    const int id = kHelpTextResourceBase + info->row.troubleNo;
    if (resources.Get() != nullptr &&
        FindResourceW(resources.Get(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10)) != nullptr) {
        TraceWrite(scope, L"help text %d\n", id);
        info->dwType = kTroubleHelpText;
        info->troubleResource = id;
        return;
    }
    info->dwType = kTroubleNone;
}

}  // namespace zel
