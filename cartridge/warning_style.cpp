/*
 * Reads a warning dialog's text style from a resource library's string table and builds its font
 * on demand. Read overrides the defaults of StyledText only for strings that are present and pass
 * their range check. Font creates the HFONT on the first successful call, caches it and deletes it
 * in the destructor.
 */
#include "cartridge/warning_style.h"

#include <cwchar>

namespace zel {

std::wstring ReadStyleString(HINSTANCE resources, UINT id) {
    if (resources == nullptr) return std::wstring();
    const wchar_t* text = nullptr;
    // With a zero length LoadStringW hands out the read-only resource text itself.
    const int length = LoadStringW(resources, id, reinterpret_cast<LPWSTR>(&text), 0);
    // A zero length means the string is missing. The resource text need not be null-terminated, so
    // it is copied by its length.
    if (length <= 0 || text == nullptr) return std::wstring();
    return std::wstring(text, static_cast<size_t>(length));
}

bool ReadHexString(HINSTANCE resources, UINT id, DWORD* value) {
    const std::wstring text = ReadStyleString(resources, id);
    if (text.empty()) return false;
    *value = static_cast<DWORD>(wcstoul(text.c_str(), nullptr, 16));
    return true;
}

bool ReadDecimalString(HINSTANCE resources, UINT id, int* value) {
    const std::wstring text = ReadStyleString(resources, id);
    if (text.empty()) return false;
    *value = static_cast<int>(wcstol(text.c_str(), nullptr, 10));
    return true;
}

StyledText::~StyledText() {
    if (m_font != nullptr) DeleteObject(m_font);
}

void StyledText::Read(HINSTANCE resources, UINT base) {
    DWORD colour = 0;
    if (ReadHexString(resources, base + 3, &colour)) m_textColour = colour;
    int number = 0;
    // The size must be positive, while a weight of 0 is accepted. An out-of-range number keeps the
    // default.
    if (ReadDecimalString(resources, base, &number) && number > 0) m_points = number;
    const std::wstring face = ReadStyleString(resources, base + 2);
    // The face name must leave room for the terminator in LOGFONTW.
    if (!face.empty() && face.size() < LF_FACESIZE) m_faceName = face;
    if (ReadDecimalString(resources, base + 1, &number) && number >= 0) m_weight = number;
}

void StyledText::SetBackground(COLORREF colour) { m_background = colour; }

HFONT StyledText::Font(HWND dialog) {
    if (m_font != nullptr) return m_font;
    HDC context = GetDC(dialog);
    // Without a device context, 96 pixels per inch is assumed.
    const int pixelsPerInch = context != nullptr ? GetDeviceCaps(context, LOGPIXELSY) : 96;
    if (context != nullptr) ReleaseDC(dialog, context);
    LOGFONTW font{};
    // A negative height asks for the character height. For example, 9 points at 96 dpi gives
    // MulDiv(9, 96, 72) = 12, so the height is -12.
    font.lfHeight = -MulDiv(m_points, pixelsPerInch, 72);
    font.lfWeight = m_weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = FF_SWISS;
    // lfFaceName was zero-initialised, so copying at most LF_FACESIZE-1 characters keeps it
    // terminated.
    wcsncpy(font.lfFaceName, m_faceName.c_str(), LF_FACESIZE - 1);
    // If creation fails, m_font stays null and the next call tries again.
    m_font = CreateFontIndirectW(&font);
    return m_font;
}

}  // namespace zel
