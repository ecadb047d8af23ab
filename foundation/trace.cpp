/*
 * Writes the scoped diagnostic trace. A registry switch read at library load decides whether
 * anything is written. Each TraceScope captures the log path and raises a shared depth counter.
 * TraceWrite and TraceDump build their text through the trace_text helpers and append it with the
 * per-line prefix. Every write opens the file, appends and closes it again, and a write that
 * cannot open the file is dropped.
 */
#include "foundation/trace.h"

#include <shlobj.h>

#include <atomic>
#include <cstdarg>

#include "foundation/registry_layout.h"
#include "foundation/trace_text.h"

namespace zel {
namespace {

bool ReadTraceSwitch() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, layout::kTraceSwitchKey, 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = 0;
    const LONG status = RegQueryValueExW(key, layout::kTraceSwitchValue, nullptr, &type,
                                         reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // Tracing is on only for a REG_DWORD value that is not 0; a missing key, a missing value or
    // another type leaves it off.
    return status == ERROR_SUCCESS && type == REG_DWORD && value != 0;
}

// Initialised during static initialisation, so the switch is read once when the library is loaded.
std::atomic<bool> g_traceOn{ReadTraceSwitch()};
// One counter for the whole process, since every scope uses slot 0; the depth therefore counts
// open scopes across all threads.
std::atomic<uint32_t> g_depth[1]{};

void AppendLine(const std::wstring& path, const std::wstring& line) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    DWORD written = 0;
    // The byte order mark goes only into an empty file, so the file starts as UTF-16LE once and
    // appends never repeat it.
    if (GetFileSizeEx(file, &size) && size.QuadPart == 0) {
        static const BYTE kByteOrderMark[2] = {0xFF, 0xFE};
        WriteFile(file, kByteOrderMark, sizeof(kByteOrderMark), &written, nullptr);
    }
    LARGE_INTEGER zero{};
    // Appending at the end keeps lines that other processes wrote since the file was opened.
    if (SetFilePointerEx(file, zero, nullptr, FILE_END)) {
        WriteFile(file, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written,
                  nullptr);
    }
    CloseHandle(file);
}

// Every line of the text gets the prefix; the lines go to the file in one write.
void WriteText(const TraceScope& scope, const std::wstring& text) {
    const std::wstring prefix = FormatTracePrefix(GetCurrentProcessId(), GetCurrentThreadId(),
                                                  GetTickCount(), g_depth[0].load());
    AppendLine(scope.LogPath(), FormatTraceLines(prefix, text));
}

}  // namespace

bool IsTraceOn() { return g_traceOn.load(); }

void ReloadTraceSwitch() { g_traceOn = ReadTraceSwitch(); }

std::wstring TraceLogPath() {
    wchar_t folder[MAX_PATH] = {};
    if (SUCCEEDED(
            SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
        return std::wstring(folder) + L"\\KAVRO\\ZEL3\\ZEL4.LOG";
    }
    return L"C:\\ZEL4.LOG";
}

// Tracing never throws: a scope or a line that cannot be made is not written, as a line that
// cannot be written to the file is lost.
TraceScope::TraceScope(const wchar_t* name) {
    // While tracing is off, m_logPath stays empty; every write and the destructor check it, so
    // this scope stays silent even if the switch is reloaded later.
    if (!IsTraceOn()) return;
    try {
        m_logPath = TraceLogPath();
    } catch (...) {
        m_logPath.clear();
        return;
    }
    m_processId = GetCurrentProcessId();
    m_threadId = GetCurrentThreadId();
    TraceWrite(*this, L"\n");
    TraceWrite(*this, L"---\n");
    if (name != nullptr) TraceWrite(*this, L"%ls\n", name);
    // Raised after the header lines, so "---" and the name sit at the outer indent and the scope's
    // own lines one level deeper.
    ++g_depth[m_depthSlot];
}

TraceScope::~TraceScope() {
    // Lowered only when the constructor raised it, which is exactly when it stored a path.
    if (!m_logPath.empty()) --g_depth[m_depthSlot];
}

void TraceWrite(const TraceScope& scope, const wchar_t* format, ...) {
    if (scope.LogPath().empty() || format == nullptr) return;
    va_list args;
    va_start(args, format);
    // Formatting and file access allocate; any exception is swallowed so that tracing cannot
    // change the caller's control flow.
    try {
        WriteText(scope, FormatTraceMessage(format, args));
    } catch (...) {
    }
    va_end(args);
}

void TraceDump(const TraceScope& scope, const void* bytes, int count, const wchar_t* label) {
    if (scope.LogPath().empty()) return;
    try {
        const std::wstring text = FormatTraceDump(bytes, count, label);
        if (!text.empty()) WriteText(scope, text);
    } catch (...) {
    }
}

}  // namespace zel
