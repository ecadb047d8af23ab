/*
 * Starts other processes and manages the temporary files that hand them longer parameters.
 * StartProgramWithParameterFile writes the text through WriteParameterFile, launches the program
 * with "/FU" and that file's path, and deletes the file only when the launch fails; on success the
 * file is left for the started program. WriteOptionFile formats the options from CommandLineInfo
 * and records the folder and bare file name back into it. DeleteParameterFile therefore accepts
 * either a full path or a bare name. The message box helpers add right-to-left flags before
 * showing the box through CurrentMessageBoxes.
 */
#include "foundation/program_start.h"

#include <cstdio>
#include <vector>

#include "foundation/message_boxes.h"
#include "foundation/text_direction.h"
#include "foundation/trace.h"

namespace zel {
namespace {

std::wstring TempFolder() {
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    return length > 0 && length < MAX_PATH ? std::wstring(folder) : std::wstring(L".\\");
}

std::optional<std::wstring> NewTempFile(const std::wstring& folder) {
    wchar_t path[MAX_PATH] = {};
    // With 0 as the unique number, GetTempFileNameW creates the empty file itself, so each later
    // failure must delete it.
    if (GetTempFileNameW(folder.c_str(), L"ZL_", 0, path) == 0) return std::nullopt;
    return std::wstring(path);
}

}  // namespace

bool StartProgram(const std::wstring& commandLine) {
    TraceScope scope(L"StartProgram");
    TraceWrite(scope, L"command = %ls\n", commandLine.c_str());
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');  // CreateProcess may write into the command line
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        TraceWrite(scope, L"Error : CreateProcess %lu\n", GetLastError());
        return false;
    }
    // Closing both handles only drops this process's references; the started program keeps running
    // and is never waited for.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

std::optional<std::wstring> WriteParameterFile(const std::wstring& text) {
    const std::optional<std::wstring> path = NewTempFile(TempFolder());
    if (!path) return std::nullopt;
    HANDLE file = CreateFileW(path->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(path->c_str());
        return std::nullopt;
    }
    // The terminating zero is written too: "abc" is 4 units, 8 bytes.
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text.c_str(), bytes, &written, nullptr);
    CloseHandle(file);
    // A short write counts as a failure, so no partial file is left behind.
    if (!ok || written != bytes) {
        DeleteFileW(path->c_str());
        return std::nullopt;
    }
    return path;
}

bool WriteOptionFile(CommandLineInfo* info) {
    TraceScope scope(L"WriteOptionFile");
    OptionFileRefusal refusal;
    const std::optional<std::wstring> text = FormatOptionLines(*info, &refusal);
    if (!text) {
        TraceWrite(scope, L"Error : option /%ls not written: %ls\n", refusal.option.c_str(),
                   refusal.reason.c_str());
        return false;
    }
    const std::wstring folder = TempFolder();
    const std::optional<std::wstring> path = NewTempFile(folder);
    if (!path) return false;
    FILE* stream = _wfopen(path->c_str(), L"wb");
    if (stream == nullptr) {
        DeleteFileW(path->c_str());
        return false;
    }
    // Unlike WriteParameterFile, no terminating zero is written; "wb" keeps the UTF-16 units
    // untranslated.
    const size_t written = std::fwrite(text->data(), sizeof(wchar_t), text->size(), stream);
    const bool closed = std::fclose(stream) == 0;
    if (written != text->size() || !closed) {
        DeleteFileW(path->c_str());
        return false;
    }
    info->tempFolder = folder;
    // Set only on success; "C:\T\ZL_1A.tmp" gives "ZL_1A.tmp", which TempFolder() plus this name
    // turns back into the path.
    info->fileName = path->substr(path->rfind(L'\\') + 1);
    return true;
}

void DeleteParameterFile(const std::wstring& file) {
    if (file.empty()) return;
    // Opening the string as given tests whether it is a path; the handle is closed again before
    // the delete.
    HANDLE opened = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (opened != INVALID_HANDLE_VALUE) {
        CloseHandle(opened);
        DeleteFileW(file.c_str());
        return;
    }
    // A bare name such as "ZL_1A.tmp" is looked for in the temporary folder; a failed delete is
    // ignored.
    DeleteFileW((TempFolder() + file).c_str());
}

bool StartProgramWithParameterFile(const std::wstring& programPath, const std::wstring& text) {
    const std::optional<std::wstring> file = WriteParameterFile(text);
    if (!file) return false;
    // Example: "C:\P\a.exe" and "C:\T\ZL_2.tmp" give "C:\P\a.exe" /FU "C:\T\ZL_2.tmp", each path
    // in double quotes.
    if (StartProgram(L"\"" + programPath + L"\" /FU \"" + *file + L"\"")) return true;
    DeleteParameterFile(*file);
    return false;
}

UINT MessageBoxTypeFor(const std::wstring& text, const std::wstring& caption, UINT type) {
    // A right-to-left character in either string sets both flags for the whole box.
    if (HasRightToLeftCharacter(text) || HasRightToLeftCharacter(caption))
        type |= MB_RTLREADING | MB_RIGHT;
    return type;
}

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    return CurrentMessageBoxes().Show(owner, text, caption, MessageBoxTypeFor(text, caption, type));
}

}  // namespace zel
