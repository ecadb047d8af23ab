/*
 * Gathers the version texts of the driver data file, the host program, this module and the
 * bidirectional library, and shows them in the version dialog. CollectVersionTexts reads the data
 * file, registry values and file version resources, hands the bidirectional facts to
 * ComposeBidiVersionLines, and returns plain strings. The dialog calls it on WM_INITDIALOG,
 * passing the template's own control texts as labels, then sets each control and shows or hides
 * it. OK, Cancel and the close box all end the modeless dialog with IDOK.
 */
#include "window/version_dialog.h"

#include <vector>

#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/trace.h"
#include "window/version_dialog_text.h"

namespace zel {
namespace {

// Control IDs of the template's lines; the texts the template gives the host, monitor and
// bidirectional lines serve as labels and are read before ShowTexts overwrites them.
constexpr int kDataFileLine = 1042;
constexpr int kHostLine = 1043;
constexpr int kMonitorLine = 1044;
constexpr int kBidiLine = 1045;
constexpr int kExtraLabel = 1046;
constexpr int kExtraLine = 1047;

// A version resource is a few kilobytes; a larger claim is not believed.
constexpr DWORD kMaxVersionResource = 64 * 1024;
// Registry texts of the BDAPIInfo key and values of the data file: one name buffer each.
constexpr DWORD kTextBytes = MAX_PATH * sizeof(wchar_t);

// Empty on failure and also on a path of MAX_PATH characters or more, since a truncated result
// comes back with the full buffer size as its length.
std::wstring ModulePath(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

// This library's own file: the module that holds this code.
std::wstring OwnModulePath() {
    HMODULE module = nullptr;
    // The address of this function identifies the module that contains it; the unchanged-refcount
    // flag means no reference is taken, so the handle is not freed afterwards.
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&OwnModulePath), &module)) {
        return std::wstring();
    }
    return ModulePath(module);
}

// Keeps the text after the last backslash or slash, so "C:\x\BDAPI2.DLL" gives "BDAPI2.DLL"; a
// path with neither is returned as it is.
std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ReadDataFileValue(const std::wstring& dataFile, const std::wstring& section,
                               const wchar_t* key, const wchar_t* fallback) {
    // Without a file or section the fallback comes back unread, so a missing data file yields
    // "N/A", which DataFileVersionLine turns into an empty line.
    if (dataFile.empty() || section.empty()) return fallback;
    wchar_t text[MAX_PATH] = {};
    GetPrivateProfileStringW(section.c_str(), key, fallback, text, MAX_PATH, dataFile.c_str());
    return text;
}

// The bidirectional library's file version and whether it exports BDGetEnvInfo. A library that
// is not loaded yet is mapped without running any of its code.
struct LibraryFacts {
    std::wstring version;
    bool hasEnvInfo = false;
};

// A bare file name goes through the normal search order; a name with a separator or drive colon
// uses the altered search path. DONT_RESOLVE_DLL_REFERENCES keeps the library's entry point from
// running.
HMODULE MapWithoutCode(const std::wstring& library) {
    const bool bare = library.find_first_of(L"\\/:") == std::wstring::npos;
    return LoadLibraryExW(library.c_str(), nullptr,
                          bare ? DONT_RESOLVE_DLL_REFERENCES
                               : DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH);
}

// The driver's library, else "BDAPI.DLL" by name, as the binding finds it.
LibraryFacts InspectBidiLibrary(const std::wstring& library) {
    LibraryFacts facts;
    HMODULE module = nullptr;
    bool mapped = false;
    // Tries the driver's library first, then BDAPI.DLL; a module already loaded in the process is
    // used as it is, otherwise the file is mapped without code.
    for (const std::wstring& name : {library, std::wstring(L"BDAPI.DLL")}) {
        module = GetModuleHandleW(name.c_str());
        if (module != nullptr) break;
        module = MapWithoutCode(name);
        if (module != nullptr) {
            mapped = true;
            break;
        }
    }
    if (module == nullptr) return facts;
    facts.hasEnvInfo = GetProcAddress(module, "BDGetEnvInfo") != nullptr;
    facts.version = ReadFileVersion(ModulePath(module));
    // Only a module mapped here is freed; one found by GetModuleHandleW was not given an added
    // reference.
    if (mapped) FreeLibrary(module);
    return facts;
}

std::wstring ControlText(HWND dialog, int id) {
    wchar_t text[MAX_PATH] = {};
    GetDlgItemTextW(dialog, id, text, MAX_PATH);
    return text;
}

// A hidden control also gets an empty text, and a missing control is skipped; SW_SHOWNA shows it
// without activating it.
void SetControl(HWND dialog, int id, bool shown, const std::wstring& text) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) return;
    SetWindowTextW(control, shown ? text.c_str() : L"");
    ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

}  // namespace

// Builds "a.b.c.d" from the fixed part of the version resource. A size of zero or over 64 KB, a
// failed read, a root block smaller than VS_FIXEDFILEINFO or a wrong signature each give an empty
// text, which LabelledVersionLine shows as "unknown".
std::wstring ReadFileVersion(const std::wstring& path) {
    if (path.empty()) return std::wstring();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0 || size > kMaxVersionResource) return std::wstring();
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return std::wstring();
    void* fixed = nullptr;
    UINT fixedSize = 0;
    if (!VerQueryValueW(block.data(), L"\\", &fixed, &fixedSize) || fixed == nullptr ||
        fixedSize < sizeof(VS_FIXEDFILEINFO)) {
        return std::wstring();
    }
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    if (info->dwSignature != 0xFEEF04BD) return std::wstring();
    return FormatFileVersion(info->dwFileVersionMS, info->dwFileVersionLS);
}

VersionTexts CollectVersionTexts(const VersionSources& sources, const std::wstring& hostLabel,
                                 const std::wstring& monitorLabel, const std::wstring& bidiLabel) {
    TraceScope scope(L"CVersionDialog::CollectVersionTexts");
    VersionTexts texts;
    // The data file's section is the model ID; a missing KVWVER falls back to "N/A", which leaves
    // the data file line empty.
    texts.dataFileLine = DataFileVersionLine(
        ReadDataFileValue(sources.dataFile, sources.modelId, L"KVWVER", L"N/A"));

    const std::wstring host =
        GetDriverFilePath(layout::kEnvProgram, layout::kDefaultHostProgram, sources.driverName,
                          sources.modelId, sources.printerName);
    texts.hostLine = LabelledVersionLine(hostLabel, ReadFileVersion(host));
    // The monitor line shows the version of the module that holds this code, not of the process
    // that loaded it.
    texts.monitorLine = LabelledVersionLine(monitorLabel, ReadFileVersion(OwnModulePath()));

    BidiVersionFacts facts;
    std::wstring named;
    GetDriverValue(layout::kBdApi32, sources.driverName, sources.modelId, sources.printerName,
                   &named);
    // Only the file name of the driver's BDAPI32 value is kept, because ComposeBidiVersionLines
    // compares it with bare names such as "BDAPI4.DLL".
    facts.libraryFile = named.empty() ? std::wstring(L"BDAPI.DLL") : FileNameOf(named);
    facts.bdApiVersion = GetBdApiVersion(sources.driverName, std::wstring());
    const std::wstring driverKey = ZelDriverKey(sources.driverName);
    // Without a driver name, the agent type and network name stay at their defaults, zero and
    // empty.
    if (!sources.driverName.empty()) {
        facts.sAgentType =
            GetPrivateRegDwordByDriver(sources.driverName, driverKey, layout::kSAgentType);
        // A negative agent type is treated as zero, so only a positive value can hide the line of
        // a fourth-generation library.
        if (facts.sAgentType < 0) facts.sAgentType = 0;
        GetDriverValue(L"ADDNETWORK_NAME", sources.driverName, sources.modelId, sources.printerName,
                       &facts.addNetworkName);
    }
    // Opened read-only; when the key is missing, infoKeyExists stays false and
    // ComposeBidiVersionLines returns no bidirectional line.
    RegistryKey info(HKEY_LOCAL_MACHINE, layout::kBdApiInfoKey, false, KEY_READ);
    facts.infoKeyExists = info.IsOpen();
    if (info.IsOpen()) {
        facts.bdApiVersionText = info.QueryString(L"BDAPIVersion", L"", kTextBytes);
        facts.versionText = info.QueryString(L"Version", L"", kTextBytes);
        facts.bdApi4Version = info.QueryString(L"BDAPI4Version", L"", kTextBytes);
        facts.bdApi2Version = info.QueryString(L"BDAPI2Version", L"", kTextBytes);
    }
    // The export check and the file version come from sources.bdApiLibrary, not from the BDAPI32
    // value behind libraryFile, so the two may name different files.
    const LibraryFacts library = InspectBidiLibrary(
        sources.bdApiLibrary.empty() ? std::wstring(L"BDAPI.DLL") : sources.bdApiLibrary);
    facts.hasEnvInfoExport = library.hasEnvInfo;

    const BidiVersionLines lines = ComposeBidiVersionLines(facts);
    texts.bidiShown = lines.lineShown;
    // The label read from the template stays in front of the composed "Ver. " text.
    if (lines.lineShown) texts.bidiLine = bidiLabel + lines.line;
    texts.extraShown = lines.extraShown;
    if (lines.extraShown) {
        // The extra line carries the inspected library's own file version, or "unknown" when it
        // has none.
        texts.extraLine = library.version.empty() ? L"unknown" : L"Ver. " + library.version;
    }
    TraceWrite(scope, L"%ls\n%ls\n%ls\n%ls\n", texts.dataFileLine.c_str(), texts.hostLine.c_str(),
               texts.monitorLine.c_str(), texts.bidiLine.c_str());
    return texts;
}

CVersionDialog::CVersionDialog(HINSTANCE resources, HWND owner, VersionSources sources)
    : CDialogBase(resources, owner, kTemplateId), m_sources(std::move(sources)) {}

// Labels are read from the controls before SetControl overwrites them, so a second call would take
// the composed lines as labels.
void CVersionDialog::ShowTexts() {
    HWND dialog = Window();
    const VersionTexts texts =
        CollectVersionTexts(m_sources, ControlText(dialog, kHostLine),
                            ControlText(dialog, kMonitorLine), ControlText(dialog, kBidiLine));
    SetControl(dialog, kDataFileLine, true, texts.dataFileLine);
    SetControl(dialog, kHostLine, true, texts.hostLine);
    SetControl(dialog, kMonitorLine, true, texts.monitorLine);
    SetControl(dialog, kBidiLine, texts.bidiShown, texts.bidiLine);
    // The extra label keeps its template text; only its visibility changes, following the extra
    // line.
    HWND extraLabel = GetDlgItem(dialog, kExtraLabel);
    if (extraLabel != nullptr) ShowWindow(extraLabel, texts.extraShown ? SW_SHOWNA : SW_HIDE);
    SetControl(dialog, kExtraLine, texts.extraShown, texts.extraLine);
}

INT_PTR CVersionDialog::WindowProc(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            ShowTexts();
            // The dialog is shown once its texts are set; returning TRUE lets the dialog manager
            // set the default focus.
            ShowWindow(Window(), SW_SHOW);
            return TRUE;
        case WM_COMMAND:
            // OK, and Escape, which the dialog manager turns into IDCANCEL.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                // Both buttons end the dialog with IDOK, so the caller cannot tell them apart.
                EndModeless(IDOK);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE: EndModeless(IDOK); return TRUE;
        default: return FALSE;
    }
}

}  // namespace zel
