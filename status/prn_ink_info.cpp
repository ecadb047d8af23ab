/*
 * Reads the cartridge type texts for a printer's inks. A colour index picks a key in the data
 * file's "InkInfo" section, and a string resource gives the cartridge name. DataFileFor caches the
 * data file path of the last printer asked for, so repeated calls for the same printer skip the
 * spooler. GetCardridgeTypeNum joins name and type into m_result and returns a pointer into it,
 * valid until the next successful call.
 */
#include "status/prn_ink_info.h"

#include <cwchar>
#include <iterator>
#include <optional>

#include "foundation/spooler_info.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// The position in this array is the colour index: 0 is "BK", and 15 is "OR".
constexpr const wchar_t* kColourKeys[] = {L"BK", L"CL", L"CY", L"MA", L"YE", L"LC",  L"LM", L"DY",
                                          L"PK", L"LK", L"MK", L"RD", L"BL", L"LLK", L"CB", L"OR"};

}  // namespace

const wchar_t* InkInfoColourKey(int colourIndex) {
    // Any index outside the sixteen keys, for example -1 or 16, gives null.
    if (colourIndex < 0 || colourIndex >= static_cast<int>(std::size(kColourKeys))) return nullptr;
    return kColourKeys[colourIndex];
}

bool CPrnInkInfo::DataFileFor(const std::wstring& printerName, std::wstring* dataFile) {
    TraceScope scope(L"CPrnInkInfo::DataFileFor");
    // The cached path answers only for the printer it was read for.
    if (!m_vifName.empty() && EqualsNoCase(m_printerName, printerName)) {
        *dataFile = m_vifName;
        return true;
    }
    const std::optional<PrinterDriverInfo> info = ReadPrinterDriverInfo(printerName);
    // On failure the cache keeps the previous printer and path.
    if (!info || info->dataFile.empty()) return false;
    m_printerName = printerName;
    m_vifName = info->dataFile;
    TraceWrite(scope, L"Vif Name : %ls\n", m_vifName.c_str());
    *dataFile = m_vifName;
    return true;
}

bool CPrnInkInfo::GetCardridgeTypeName(UINT stringId,
                                       wchar_t (&buffer)[kCartridgeNameChars]) const {
    // The buffer is emptied first, so a caller sees an empty string on failure.
    buffer[0] = L'\0';
    if (m_resourceModule == nullptr) return false;
    // LoadStringW cuts the text to fit the buffer and null-terminates it; a missing string returns
    // 0.
    return LoadStringW(m_resourceModule, stringId, buffer, kCartridgeNameChars) > 0;
}

bool CPrnInkInfo::GetVifInkInfo(const std::wstring& printerName, int colourIndex,
                                wchar_t (&buffer)[kTypeTextChars]) {
    buffer[0] = L'\0';
    const wchar_t* key = InkInfoColourKey(colourIndex);
    std::wstring dataFile;
    if (key == nullptr || !DataFileFor(printerName, &dataFile)) return false;
    // One character less than the buffer holds: at most 126 are read.
    GetPrivateProfileStringW(L"InkInfo", key, L"", buffer, kTypeTextChars - 1, dataFile.c_str());
    return buffer[0] != L'\0';
}

bool CPrnInkInfo::GetVifInkInfoVertical(const std::wstring& printerName, int colourIndex,
                                        wchar_t (&buffer)[kTypeTextChars]) {
    wchar_t typeText[kTypeTextChars] = {};
    buffer[0] = L'\0';
    if (!GetVifInkInfo(printerName, colourIndex, typeText)) return false;
    std::wstring vertical;
    for (const wchar_t* c = typeText; *c != L'\0'; ++c) {
        // Each '/' becomes CR LF, so "A/B" turns into "A", a line break, then "B", one character
        // longer for every slash.
        if (*c == L'/') {
            vertical += L"\r\n";
        } else {
            vertical.push_back(*c);
        }
    }
    // A text that has grown too long is rejected rather than cut, and the buffer stays empty.
    if (vertical.size() > kTypeTextChars - 1) return false;
    // The length check above guarantees that the copy ends with a null.
    std::wcsncpy(buffer, vertical.c_str(), kTypeTextChars);
    return true;
}

const wchar_t* CPrnInkInfo::GetCardridgeTypeNum(const std::wstring& printerName, UINT nameStringId,
                                                int colourIndex) {
    TraceScope scope(L"CPrnInkInfo::GetCardridgeTypeNum");
    std::wstring dataFile;
    if (!DataFileFor(printerName, &dataFile)) return nullptr;
    wchar_t name[kCartridgeNameChars] = {};
    if (!GetCardridgeTypeName(nameStringId, name)) return nullptr;
    wchar_t typeText[kTypeTextChars] = {};
    if (!GetVifInkInfo(printerName, colourIndex, typeText)) return nullptr;
    std::wstring composed = std::wstring(name) + typeText;
    // A composed name too long for the result returns null and leaves m_result as it was.
    if (composed.size() > kComposedNameChars - 1) return nullptr;
    // The swap replaces m_result only on success, which invalidates any pointer returned by an
    // earlier call.
    m_result.swap(composed);
    return m_result.c_str();
}

}  // namespace zel
