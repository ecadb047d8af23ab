// Line log of the tray program: narrow text lines appended to "\KAVRO\ZEL3\ZLTRAY.LOG" under the
// all-users application data folder. On when HKCU "SOFTWARE\KAVRO\ZEL3" "ZL_IC" is not 0.
#pragma once

#include <cstdio>
#include <string>

namespace zel {

class TrayLog {
  public:
    // Builds the path and reads the switch; done once at program start.
    void Start();
    bool IsOn() const { return m_on; }
    const std::wstring& Path() const { return m_path; }

    void Line(const char* text) const;
    void Line(const char* label, const char* text) const;
    void Line(const char* label, int number) const;
    void Line(const wchar_t* text) const;
    void Line(const wchar_t* label, const wchar_t* text) const;

  private:
    // Opens the file and writes the line's prefix; null when logging is off or the open fails.
    std::FILE* OpenLine() const;

    std::wstring m_path;
    bool m_on = false;
};

}  // namespace zel
