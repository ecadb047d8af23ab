/*
 * Keeps the tray program's log. Start settles the file path and reads the on switch once. Each
 * Line call then opens the file for shared appending, writes a process and time prefix and the
 * text, and closes it again. Wide texts are converted to the system code page first. Nothing is
 * written while logging is off.
 */
#include "foundation/tray_log.h"

#include <windows.h>
#include <share.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>

#include "foundation/registry_layout.h"
#include "foundation/text_convert.h"

namespace zel {

void TrayLog::Start() {
    // Reset first, so a repeated Start whose path or switch fails leaves logging off.
    m_on = false;
    m_path.clear();
    wchar_t folder[MAX_PATH] = {};
    std::wstring path = L"C:\\ZLTRAY.LOG";
    if (SUCCEEDED(
            SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
        path = std::wstring(folder) + L"\\KAVRO\\ZEL3\\ZLTRAY.LOG";
    }
    if (path.size() >= MAX_PATH) return;  // does not fit the path buffer: logging stays off
    m_path = path;

    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, layout::kTrayLogSwitchKey, 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        // Without the switch key the path is kept but logging stays off.
        return;
    }
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = 0;
    if (RegQueryValueExW(key, layout::kTrayLogSwitchValue, nullptr, &type,
                         reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD) {
        // Only a REG_DWORD value turns logging on; any other type leaves it off.
        m_on = value != 0;
    }
    RegCloseKey(key);
}

FILE* TrayLog::OpenLine() const {
    if (!m_on || m_path.empty()) return nullptr;
    // _SH_DENYNO lets other processes keep the file open, and "a+" makes every write go to the
    // end.
    FILE* stream = _wfsopen(m_path.c_str(), L"a+", _SH_DENYNO);
    if (stream == nullptr) return nullptr;
    const DWORD tick = GetTickCount();
    std::fprintf(stream, "%04X;", static_cast<unsigned>(GetCurrentProcessId()));
    // The same time layout as the trace prefix: tick 125432 gives "    2:05.432; ".
    std::fprintf(stream, "%5u:%02u.%03u; ", static_cast<unsigned>(tick / 60000u),
                 static_cast<unsigned>(tick / 1000u % 60u), static_cast<unsigned>(tick % 1000u));
    return stream;
}

void TrayLog::Line(const char* text) const {
    if (FILE* stream = OpenLine()) {
        std::fprintf(stream, "%s\n", text ? text : "");
        std::fclose(stream);
    }
}

void TrayLog::Line(const char* label, const char* text) const {
    if (FILE* stream = OpenLine()) {
        std::fprintf(stream, "%s : %s\n", label ? label : "", text ? text : "");
        std::fclose(stream);
    }
}

void TrayLog::Line(const char* label, int number) const {
    if (FILE* stream = OpenLine()) {
        std::fprintf(stream, "%s : %d\n", label ? label : "", number);
        std::fclose(stream);
    }
}

void TrayLog::Line(const wchar_t* text) const {
    // Checked before converting, so nothing is allocated while logging is off.
    if (!m_on) return;
    Line(ToSystemCodePage(text ? text : L"").c_str());
}

void TrayLog::Line(const wchar_t* label, const wchar_t* text) const {
    if (!m_on) return;
    Line(ToSystemCodePage(label ? label : L"").c_str(),
         ToSystemCodePage(text ? text : L"").c_str());
}

}  // namespace zel
