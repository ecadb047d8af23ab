// The look of a warning dialog as its resource library describes it in the string table:
// hexadecimal texts for the icon's place and size and for colours, decimal texts for font sizes
// and weights. A missing string keeps the default.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

// One text group: its font (created once, on first use) and colours.
class StyledText {
  public:
    StyledText() = default;
    ~StyledText();
    StyledText(const StyledText&) = delete;
    StyledText& operator=(const StyledText&) = delete;

    // Reads colour, size, face name and weight from the strings base+3, base+0, base+2, base+1.
    void Read(HINSTANCE resources, UINT base);
    HFONT Font(HWND dialog);
    void SetBackground(COLORREF colour);
    COLORREF TextColour() const { return m_textColour; }
    COLORREF Background() const { return m_background; }
    int Points() const { return m_points; }
    int Weight() const { return m_weight; }
    const std::wstring& FaceName() const { return m_faceName; }

  private:
    int m_points = 9;
    int m_weight = 0;
    COLORREF m_textColour = GetSysColor(COLOR_BTNTEXT);
    COLORREF m_background = GetSysColor(COLOR_BTNFACE);
    std::wstring m_faceName = L"MS Sans Serif";
    HFONT m_font = nullptr;
};

// A string of the library read as a hexadecimal number; false when it is missing or empty.
bool ReadHexString(HINSTANCE resources, UINT id, DWORD* value);
// A string of the library read as a decimal number; false when it is missing or empty.
bool ReadDecimalString(HINSTANCE resources, UINT id, int* value);
// A string of the library; empty when it is missing. Never used as a format.
std::wstring ReadStyleString(HINSTANCE resources, UINT id);

}  // namespace zel
