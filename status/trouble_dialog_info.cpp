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

// Status numbers of the info row that steer ChooseUtilityTrouble: 6 takes the paper-jam path and
// 19 the setup-utility path. The values 4 and 0 are the type arguments passed to UtIsSupportTypeW
// for the paper-jam window and the ink replacement utility.
constexpr int kStatusPaperJam = 6;
constexpr int kStatusSetupNeeded = 19;
constexpr int kSupportPaperJamWindow = 4;
constexpr int kSupportInkReplacement = 0;

using UtIsSupportTypeFn = int(WINAPI*)(const wchar_t* printerName, const wchar_t* driverName,
                                       int type);

// True when the module exports the named function. Nothing is called through this lookup; it only
// tests an export before that entry is chosen.
bool Has(HMODULE module, const char* name) { return GetProcAddress(module, name) != nullptr; }

}  // namespace

// The four result fields are reset first, so every early return leaves kTroubleNone with no text,
// resource or parameter. A trouble switch read as 0 turns help off. A missing language section
// (nullopt) or any nonzero value leaves it on. Rows with a negative inkParam skip the utility
// library and go straight to the help text.
void CStatusInfo::SetTroubleDialogInfo(StatusClassInfo* info) const {
    TraceScope scope(L"CStatusInfo::SetTroubleDialogInfo");
    info->dwType = kTroubleNone;
    info->troubleText.clear();
    info->troubleResource = 0;
    info->troubleParam = 0;
    const std::optional<int> enabled = TroubleSwitch(info->row.troubleNo);
    if (enabled && *enabled == 0) {
        TraceWrite(scope, L"CStatusInfo::SetTroubleDialogInfo GetCurLangInt() == 0\n");
        return;
    }
    if (info->row.inkParam >= 0 && ChooseUtilityTrouble(info)) return;
    ChooseHelpTextTrouble(info);
}

// Returns false when no utility entry fits, and the caller then falls back to help text. Paper jam
// (status 6) needs three things: UtIsSupportTypeW must exist, it must answer nonzero for type 4,
// and WndMethodPaperJamW must be exported. It never falls through to the ink window.
bool CStatusInfo::ChooseUtilityTrouble(StatusClassInfo* info) const {
    TraceScope scope(L"CStatusInfo::ChooseUtilityTrouble");
    const HMODULE utility = UtilityLibrary();
    if (utility == nullptr) {
        TraceWrite(scope, L"utility library not loaded : %ls\n", m_printer.utilityDllName.c_str());
        return false;
    }
    // The printer is asked about its command channel only when a utility library can use it.
    bool usable = false;
    {
        // A printer name, when set, is asked about by printer kind; otherwise the port name is
        // asked about by port kind.
        const bool byPrinter = !m_printer.printerName.empty();
        CBdApiChannel channel(m_printer.bdApiLibrary, byPrinter ? kBdKindPrinter : kBdKindPort,
                              byPrinter ? m_printer.printerName : m_printer.portName,
                              kCommandChannelId, kCommandModeMask);
        // The channel lives only inside this block, so it is gone before any utility call. The
        // channel is usable when it was selected and it is not a network mode with a nonzero
        // channel id.
        usable = channel.IsSelected() && !((channel.SelectedModeBits() & kModeNetwork) != 0 &&
                                           channel.SelectedChannelId() != 0);
    }
    UtIsSupportTypeFn isSupportType = nullptr;
    // isSupportType stays null when the export is missing. Each use of supports() below is guarded
    // by a null check that short-circuits first.
    BindProc(utility, "UtIsSupportTypeW", &isSupportType);
    auto supports = [&](int type) {
        auto call = [&] {
            return isSupportType(m_printer.printerName.c_str(), m_printer.driverName.c_str(), type);
        };
        return GuardedCall(scope, L"UtIsSupportTypeW", 0, call) != 0;
    };
    const int status = info->row.statusNo;
    if (status == kStatusPaperJam) {
        if (isSupportType != nullptr && supports(kSupportPaperJamWindow) &&
            Has(utility, "WndMethodPaperJamW")) {
            TraceWrite(scope, L"Paper Jam Window\n");
            info->dwType = kTroublePaperJamWindow;
            return true;
        }
        return false;
    }
    // The ink replacement window needs only the WndInkReplacementW export. It passes the row's ink
    // parameter, which is non-negative here because SetTroubleDialogInfo checked it before
    // calling.
    auto inkReplacementWindow = [&] {
        if (!Has(utility, "WndInkReplacementW")) return false;
        TraceWrite(scope, L"Ink Replacement Window\n");
        info->dwType = kTroubleInkWindow;
        info->troubleParam = info->row.inkParam;
        return true;
    };
    // Without a usable command channel, only the ink replacement window is tried, even for status
    // 19.
    if (!usable) return inkReplacementWindow();
    // Status 19 with m_bSetupUtility set goes only to the setup utility. A missing UtSetupfromZelW
    // export returns false rather than trying the ink entries.
    if (status == kStatusSetupNeeded && m_bSetupUtility) {
        if (Has(utility, "UtSetupfromZelW")) {
            TraceWrite(scope, L"Setup Utility\n");
            info->dwType = kTroubleSetupUtility;
            info->troubleParam = 0;
            return true;
        }
        return false;
    }
    // Here a missing UtIsSupportTypeW counts as support, unlike the paper-jam case, where it rules
    // the window out. When this check fails, the ink replacement window is the last choice.
    if ((isSupportType == nullptr || supports(kSupportInkReplacement)) &&
        Has(utility, "UtInkReplacementW")) {
        TraceWrite(scope, L"Ink Replacement Utility\n");
        info->dwType = kTroubleInkUtility;
        info->troubleParam = 0;
        return true;
    }
    return inkReplacementWindow();
}

// The resource id is kHelpTextResourceBase plus the row's trouble number. When the resource
// library has no such resource, the type ends as kTroubleNone.
void CStatusInfo::ChooseHelpTextTrouble(StatusClassInfo* info) const {
    TraceScope scope(L"CStatusInfo::ChooseHelpTextTrouble");
    const int id = kHelpTextResourceBase + info->row.troubleNo;
    if (HasHelpText(id)) {
        TraceWrite(scope, L"help text %d\n", id);
        info->dwType = kTroubleHelpText;
        info->troubleResource = id;
        return;
    }
    info->dwType = kTroubleNone;
}

// Reads key "TSS" plus the trouble number in three digits (7 gives TSS007) from the selected
// language section, with 0 when the key is missing. The whole cache is rebuilt whenever the data
// file's stamp differs from the stored one, so edits to the file are seen. The result is nullopt
// when no section was selected.
std::optional<int> CStatusInfo::TroubleSwitch(int troubleNo) const {
    const std::optional<FileStamp> stamp = ReadFileStamp(m_dataFile);
    if (!m_switches.read || stamp != m_switches.stamp) {
        m_switches = TroubleSwitches();
        m_switches.read = true;
        m_switches.stamp = stamp;
        wchar_t section[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        if (SelectLanguageSection(m_dataFile.c_str(), section, &size) == 0) {
            m_switches.section = section;
        }
    }
    if (!m_switches.section) return std::nullopt;
    const auto known = m_switches.values.find(troubleNo);
    if (known != m_switches.values.end()) return known->second;
    wchar_t key[16] = {};
    std::swprintf(key, 16, L"TSS%03d", troubleNo);
    const int value = static_cast<int>(
        GetPrivateProfileIntW(m_switches.section->c_str(), key, 0, m_dataFile.c_str()));
    // Each trouble number is read from the file once per stamp; later calls answer from the map.
    m_switches.values.emplace(troubleNo, value);
    return value;
}

// Uses the same stamp-keyed cache as TroubleSwitch, keyed here by resource id. An empty resource
// name, or a library that fails to load, is recorded as false for that id.
bool CStatusInfo::HasHelpText(int id) const {
    const std::optional<FileStamp> stamp = ReadFileStamp(m_printer.resourceName);
    if (!m_helpTexts.read || stamp != m_helpTexts.stamp) {
        m_helpTexts = HelpTexts();
        m_helpTexts.read = true;
        m_helpTexts.stamp = stamp;
    }
    const auto known = m_helpTexts.found.find(id);
    if (known != m_helpTexts.found.end()) return known->second;
    bool found = false;
    if (!m_printer.resourceName.empty()) {
        // Resources only: nothing of the library runs.
        HMODULE resources =
            LoadLibraryExW(m_printer.resourceName.c_str(), nullptr,
                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (resources != nullptr) {
            // Resource type 10 is RT_RCDATA.
            found = FindResourceW(resources, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10)) != nullptr;
            // The library is freed right after the lookup; only the yes/no answer is kept.
            FreeLibrary(resources);
        }
    }
    m_helpTexts.found.emplace(id, found);
    return found;
}

// The utility library object is made on first use and kept in m_utility. Get may return null,
// which ChooseUtilityTrouble treats as having no utility.
HMODULE CStatusInfo::UtilityLibrary() const {
    if (!m_utility) m_utility = std::make_unique<OutsideLibrary>(m_printer.utilityDllName);
    return m_utility->Get();
}

}  // namespace zel
