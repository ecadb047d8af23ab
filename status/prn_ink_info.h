// Cartridge texts the status reply does not carry: a cartridge's display name (a string of the
// resource library) and its type text for the installed driver (section "InkInfo" of the
// driver's data file as the spooler reports it).
#pragma once

#include <windows.h>

#include <string>

namespace zel {

// Buffer sizes, in characters with the terminating zero.
constexpr size_t kCartridgeNameChars = 127;
constexpr size_t kTypeTextChars = 128;
constexpr size_t kComposedNameChars = 259;

// The key of a colour index in "InkInfo", or nullptr for an index without one.
const wchar_t* InkInfoColourKey(int colourIndex);

class CPrnInkInfo {
  public:
    // Names are loaded from this module (not owned).
    explicit CPrnInkInfo(HMODULE resourceModule) : m_resourceModule(resourceModule) {}

    // The cartridge's name followed directly by its type text; nullptr on failure (the previous
    // result then stays valid). The text belongs to the object until its next result.
    const wchar_t* GetCardridgeTypeNum(const std::wstring& printerName, UINT nameStringId,
                                       int colourIndex);
    // True when the string exists; at most 126 characters are loaded.
    bool GetCardridgeTypeName(UINT stringId, wchar_t (&buffer)[kCartridgeNameChars]) const;
    // The type text of a colour (at most 126 characters); false when there is none.
    bool GetVifInkInfo(const std::wstring& printerName, int colourIndex,
                       wchar_t (&buffer)[kTypeTextChars]);
    // The type text with every "/" turned into a line break; false when there is none or the
    // result would not fit.
    bool GetVifInkInfoVertical(const std::wstring& printerName, int colourIndex,
                               wchar_t (&buffer)[kTypeTextChars]);

  private:
    // The printer's driver data file, looked up once per printer.
    bool DataFileFor(const std::wstring& printerName, std::wstring* dataFile);

    HMODULE m_resourceModule;
    std::wstring m_result;
    std::wstring m_printerName;
    std::wstring m_vifName;
};

}  // namespace zel
