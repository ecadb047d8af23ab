/*
 * Locates a model's driver data file and reads it through the Windows private-profile calls. The
 * Language section is scanned for a line matching the user's language, or English (United States),
 * whose resource library lies beside the file; the chosen section then serves single-key lookups.
 * Notification lists come from a model section read whole into one fixed buffer. The user's
 * country comes from two registry keys in turn, and resource strings load into a buffer that grows
 * until the text fits.
 */
#include "foundation/driver_data_file.h"

#include <cwchar>
#include <new>

#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/trace.h"

namespace zel {
namespace {

constexpr wchar_t kLanguageSection[] = L"Language";
constexpr wchar_t kResDll[] = L"ResDll";
// The buffer's size in characters; a result within two characters of it is taken as a cut section.
constexpr DWORD kSectionBufferChars = 32767;
// Language identifier tried after the user's own default language.
constexpr unsigned kEnglishUnitedStates = 1033;

// Nothing only when the buffer cannot be allocated; an absent section and a section too long for
// the buffer both give an empty list.
std::optional<std::vector<std::wstring>> ReadSection(const std::wstring& file,
                                                     const std::wstring& section) {
    std::vector<wchar_t> text;
    try {
        text.assign(kSectionBufferChars, L'\0');
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    const DWORD length =
        GetPrivateProfileSectionW(section.c_str(), text.data(), kSectionBufferChars, file.c_str());
    // A section that fills the buffer is not read whole: treat it as unreadable.
    if (length >= kSectionBufferChars - 2) return std::vector<std::wstring>();
    return SplitSectionText(text.data(), length);
}

// Keeps the trailing backslash so a bare file name can be appended; a path without one gives an
// empty folder, which leaves the library name relative.
std::wstring FolderWithSlash(const std::wstring& file) {
    const size_t slash = file.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash + 1);
}

// True when the section's "ResDll" names a file in the data file's folder.
bool ResourceLibraryExists(const std::wstring& dataFile, const std::wstring& section) {
    wchar_t name[MAX_PATH] = {};
    GetPrivateProfileStringW(section.c_str(), kResDll, L"", name, MAX_PATH, dataFile.c_str());
    // An absent key leaves the empty default, so that section does not count.
    if (name[0] == L'\0') return false;
    const std::wstring path = FolderWithSlash(dataFile) + name;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// wcstol stops at the first non-digit and gives 0 when there is none: "81x" gives 81, "abc" gives
// 0.
int NumberOf(const std::wstring& text) {
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

}  // namespace

std::optional<std::wstring> GetProfilePath(const std::wstring& driverName,
                                           const std::wstring& modelId,
                                           const std::wstring& printerName) {
    TraceScope scope(L"GetProfilePath");
    if (driverName.empty() || modelId.empty()) return std::nullopt;
    const std::wstring named =
        GetDriverFilePath(layout::kProfile, L"", driverName, modelId, printerName);
    // The driver's named Profile wins only when it exists as a file; with no default file name the
    // install folder is not tried.
    if (!named.empty()) return named;
    const std::wstring byModel =
        printerName.empty() ? GetPrivateRegStringByDriver(driverName, layout::kProfileKey, modelId)
                            : GetPrivateRegString(printerName, layout::kProfileKey, modelId);
    // A value of 260 characters or more is refused, as the other driver values are.
    if (byModel.empty() || byModel.size() >= MAX_PATH) return std::nullopt;
    TraceWrite(scope, L"DatFileName = %ls\n", byModel.c_str());
    return byModel;
}

int SelectLanguageSection(const wchar_t* dataFile, wchar_t* buffer, DWORD* size) {
    TraceScope scope(L"SelectLanguageSection");
    if (dataFile == nullptr || dataFile[0] == L'\0' || size == nullptr) return kLanguageNotFound;
    const std::wstring file(dataFile);
    const auto section = ReadSection(file, kLanguageSection);
    // Nothing from ReadSection means the buffer could not be allocated.
    if (!section) return kLanguageOutOfMemory;
    const std::vector<LanguageLine> lines = ParseLanguageLines(*section);

    std::optional<std::wstring> chosen;
    // The user's default language is tried first, then 1033; each counts only when its picked
    // line's library exists, so a missing ResDll falls through to the next.
    for (unsigned language :
         {static_cast<unsigned>(GetUserDefaultLangID()), kEnglishUnitedStates}) {
        const std::optional<size_t> picked = PickLanguageLine(lines, language);
        if (picked && ResourceLibraryExists(file, lines[*picked].section)) {
            chosen = lines[*picked].section;
            break;
        }
    }
    // Last resort: the first line in file order whose library exists.
    for (size_t i = 0; !chosen && i < lines.size(); ++i) {
        if (ResourceLibraryExists(file, lines[i].section)) chosen = lines[i].section;
    }
    if (!chosen) {
        TraceWrite(scope, L"Error : no language section with its resource library\n");
        return kLanguageNotFound;
    }
    // Counts the terminating zero: a five-character name needs 6.
    const DWORD needed = static_cast<DWORD>(chosen->size() + 1);
    // A null buffer works as a size query: size comes back as the need, with -4.
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        return kLanguageNameTooLong;
    }
    std::wmemcpy(buffer, chosen->c_str(), needed);
    TraceWrite(scope, L"section = %ls\n", buffer);
    return 0;
}

int ReadLanguageValue(const wchar_t* key, const wchar_t* dataFile, wchar_t* buffer,
                      DWORD sizeInBytes) {
    // Checked before the buffer, so an empty key gives -2 even with no buffer.
    if (key == nullptr || key[0] == L'\0') return -2;
    // An odd byte count drops its last byte; fewer than two bytes give 0 characters and -1.
    const DWORD characters = sizeInBytes / sizeof(wchar_t);
    if (buffer == nullptr || characters == 0) return -1;
    // Emptied first, so every failure below leaves an empty text.
    buffer[0] = L'\0';
    wchar_t section[MAX_PATH] = {};
    // A section name of 260 characters or more gets -4 and counts as failure here.
    DWORD size = MAX_PATH;
    if (SelectLanguageSection(dataFile, section, &size) != 0) return -1;
    // An empty or absent value leaves the empty default, reported as -1.
    GetPrivateProfileStringW(section, key, L"", buffer, characters, dataFile);
    return buffer[0] != L'\0' ? 0 : -1;
}

int GetNation() {
    {
        RegistryKey debug(HKEY_CURRENT_USER, layout::kDebugKey, false);
        const std::wstring nation = debug.QueryString(layout::kDebugNation, L"", MAX_PATH);
        // A set debug value wins even when it is not a number, giving 0 then; an empty one falls
        // through to the system location.
        if (!nation.empty()) return NumberOf(nation);
    }
    RegistryKey geo(HKEY_CURRENT_USER, layout::kGeoKey, false);
    const std::wstring nation = geo.QueryString(layout::kNation, L"", MAX_PATH);
    // -1 only when the location value is absent or empty.
    return nation.empty() ? -1 : NumberOf(nation);
}

bool ReadNotifyItems(const std::wstring& dataFile, const std::wstring& model,
                     std::vector<NotifyItem>* items) {
    // Cleared first, so a false result leaves an empty list.
    items->clear();
    const int count =
        static_cast<int>(GetPrivateProfileIntW(model.c_str(), L"ITEMNUM", 0, dataFile.c_str()));
    // An absent key gives the default 0; a value that casts to a negative count is refused as
    // well.
    if (count <= 0) return false;
    const auto section = ReadSection(dataFile, model);
    if (!section || section->empty()) return false;
    *items = ParseNotifyItems(*section, count);
    return true;
}

// For callers that need not tell a failure from an empty list.
std::vector<NotifyItem> ReadNotifyItems(const std::wstring& dataFile, const std::wstring& model) {
    std::vector<NotifyItem> items;
    ReadNotifyItems(dataFile, model, &items);
    return items;
}

std::wstring LoadResourceString(HINSTANCE module, UINT id) {
    std::wstring text;
    // Starts at 512 characters and grows by 256 each round until the text stops short of the
    // buffer's end.
    for (size_t capacity = 512;; capacity += 256) {
        text.assign(capacity, L'\0');
        const int length = LoadStringW(module, id, &text[0], static_cast<int>(capacity));
        // A missing string gives 0; the warning goes to an attached debugger.
        if (length <= 0) {
            wchar_t warning[64];
            std::swprintf(warning, 64, L"Warning: implicit LoadString(%u) failed\n", id);
            OutputDebugStringW(warning);
            return std::wstring();
        }
        // A text that fills the buffer may have been cut: try again with more room.
        if (static_cast<size_t>(length) < capacity - 1) {
            text.resize(static_cast<size_t>(length));
            return text;
        }
    }
}

}  // namespace zel
