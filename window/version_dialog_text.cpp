/*
 * Turns version numbers and registry and driver values into the texts of the version dialog,
 * without Windows calls. ComposeBidiVersionLines decides from the library name, version number and
 * BDAPIInfo texts whether the bidirectional line shows and what it says.
 */
#include "window/version_dialog_text.h"

#include "foundation/text_compare.h"

namespace zel {

std::wstring FormatFileVersion(uint32_t versionMs, uint32_t versionLs) {
    return std::to_wstring(versionMs >> 16) + L"." + std::to_wstring(versionMs & 0xFFFF) + L"." +
           std::to_wstring(versionLs >> 16) + L"." + std::to_wstring(versionLs & 0xFFFF);
}

std::wstring DataFileVersionLine(const std::wstring& kvwver) {
    if (kvwver.empty() || kvwver == L"N/A") return std::wstring();
    return L"Ver. " + kvwver;
}

std::wstring LabelledVersionLine(const std::wstring& label, const std::wstring& version) {
    return version.empty() ? label + L"unknown" : label + L"Ver. " + version;
}

BidiVersionLines ComposeBidiVersionLines(const BidiVersionFacts& facts) {
    BidiVersionLines lines;
    const std::wstring& file = facts.libraryFile;
    const int32_t v = facts.bdApiVersion;
    // Decided before the key check, so the extra line can show even when the info key is missing.
    lines.extraShown = SameTextIgnoringCase(file, L"BDAPI.DLL") && !facts.hasEnvInfoExport;

    const std::wstring base =
        facts.bdApiVersionText.empty() ? facts.versionText : facts.bdApiVersionText;
    if (!facts.infoKeyExists) return lines;
    // A third-generation library, known by number or, with no number, by file name, gets no line.
    if (v == 3 || (v == 0 && SameTextIgnoringCase(file, L"BDAPI3.DLL"))) return lines;
    const bool fourth = v >= 4 || (v == 0 && SameTextIgnoringCase(file, L"BDAPI4.DLL"));
    const bool second = v == 2 || (v == 0 && SameTextIgnoringCase(file, L"BDAPI2.DLL"));
    const bool network = !facts.addNetworkName.empty();
    // A fourth-generation library with a nonzero agent type gets a line only when a network name
    // and a base text both exist.
    if (fourth && facts.sAgentType != 0 && !(network && !base.empty())) return lines;

    std::wstring text;
    // Second and fourth generations prefer their own version, adding " / " and the base for a
    // network: own "4.1", network set, base "2.0" give "Ver. 4.1 / 2.0".
    if (fourth || second) {
        const std::wstring& own = fourth ? facts.bdApi4Version : facts.bdApi2Version;
        if (!own.empty()) {
            text = own;
            if (network && !base.empty()) text += L" / " + base;
        } else if (network) {
            text = base;
        }
    } else {
        text = base;
    }
    if (text.empty()) return lines;
    lines.lineShown = true;
    lines.line = L"Ver. " + text;
    return lines;
}

}  // namespace zel
