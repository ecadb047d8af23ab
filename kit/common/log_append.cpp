/*
 * Appends a record to a shared log by opening it for appending without write sharing, so one
 * writer at a time holds the file.
 */
#include "kit/common/log_append.h"

#include <windows.h>

#include "foundation/text_convert.h"

namespace zelkit {
namespace {

constexpr int kOpenAttempts = 1000;
constexpr DWORD kRetryPauseMs = 2;

}  // namespace

void AppendToLog(const std::wstring& path, const std::string& bytes) {
    if (path.empty() || bytes.empty()) return;
    // Readers may look in at any time; another writer waits until this one has closed the file.
    HANDLE file = INVALID_HANDLE_VALUE;
    // Only a sharing violation is retried: 1000 attempts with 2 ms pauses make about 2 s; any
    // other error ends the waiting at once.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        // OPEN_ALWAYS creates the log on its first use.
        file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) break;
        Sleep(kRetryPauseMs);
    }
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    // The whole record goes out in a single WriteFile so that it stays in one piece.
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

void AppendUtf8(const std::wstring& path, const std::wstring& text) {
    AppendToLog(path, zel::ToUtf8(text));
}

}  // namespace zelkit
