// The texts of the version information dialog, composed from the version numbers and values it
// collects. Portable.
#pragma once

#include <cstdint>
#include <string>

namespace zel {

// "a.b.c.d" from a version resource's two 32-bit halves.
std::wstring FormatFileVersion(uint32_t versionMs, uint32_t versionLs);

// "Ver. " and the driver data file's version text; empty for an empty text and for "N/A".
std::wstring DataFileVersionLine(const std::wstring& kvwver);

// A labelled line: the label, "Ver. " and the version; the label and "unknown" without one.
std::wstring LabelledVersionLine(const std::wstring& label, const std::wstring& version);

// What decides the bidirectional library's line.
struct BidiVersionFacts {
    std::wstring libraryFile;       // the driver's "BDAPI32", "BDAPI.DLL" when empty
    int32_t bdApiVersion = 0;       // the driver's "BDAPI_VERSION"
    bool infoKeyExists = false;     // HKLM "Software\KAVRO\BDAPIInfo"
    std::wstring bdApiVersionText;  // its "BDAPIVersion"
    std::wstring versionText;       // its "Version"
    std::wstring bdApi4Version;     // its "BDAPI4Version"
    std::wstring bdApi2Version;     // its "BDAPI2Version"
    int32_t sAgentType = 0;         // the driver's "SAgentType"
    std::wstring addNetworkName;    // the driver's "ADDNETWORK_NAME"
    bool hasEnvInfoExport = false;  // the library exports BDGetEnvInfo
};

struct BidiVersionLines {
    bool lineShown = false;
    std::wstring line;  // "Ver. " and the version
    // The shared library's own line, only for "BDAPI.DLL" without BDGetEnvInfo.
    bool extraShown = false;
};

BidiVersionLines ComposeBidiVersionLines(const BidiVersionFacts& facts);

}  // namespace zel
