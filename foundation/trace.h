// Scoped diagnostic trace of the monitor library: UTF-16 lines in one file shared by every
// process that loads the library. Off unless HKCU "Software\Kavro\ZEL3" "log" is not 0; when off
// it touches no file.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

// One per function activation. Opening writes an empty line, "---" and the name, then indents
// every later line of the process by two more spaces until the scope closes.
class TraceScope {
  public:
    explicit TraceScope(const wchar_t* name = nullptr);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

    const std::wstring& LogPath() const { return m_logPath; }

  private:
    std::wstring m_logPath;
    unsigned m_depthSlot = 0;
    DWORD m_processId = 0;
    DWORD m_threadId = 0;
};

// One line, or one per "\n" of the format, each with the prefix. format is a wide printf format
// (use %ls for wide strings, %hs for narrow ones) normally ending in "\n"; characters and
// strings from the arguments are written with their control characters escaped ("\r", "\n",
// "\xNN"), so that text from outside cannot break or forge lines.
void TraceWrite(const TraceScope& scope, const wchar_t* format, ...);
// One line: label, then the bytes in hex. Nothing for no bytes or no label.
void TraceDump(const TraceScope& scope, const void* bytes, int count, const wchar_t* label);

bool IsTraceOn();
// Reads the switch again. The library reads it once at load; tests call this after changing it.
void ReloadTraceSwitch();
// "\KAVRO\ZEL3\ZEL4.LOG" under the all-users application data folder, or "C:\ZEL4.LOG".
std::wstring TraceLogPath();

}  // namespace zel
