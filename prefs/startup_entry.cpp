/*
 * Writes and removes the current user's Run values that start the tray program, each naming a
 * program and a parameter file. Both registering functions build the data and write the file, then
 * call StoreRunEntry. It deletes the file named by the old data only after the new value is
 * stored, and deletes the new file when the store fails. RemoveRunEntry deletes the value, then
 * its file. DeleteStartupReg and DelOldIconRegFile are clean-up paths that use only the default
 * registry view.
 */
#include "prefs/startup_entry.h"

#include <optional>

#include "foundation/command_line_info.h"
#include "foundation/driver_values.h"
#include "foundation/program_start.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/trace.h"
#include "prefs/tray_entry_names.h"
#include "prefs/tray_entry_texts.h"

namespace zel {
namespace {

// The Run-key data of a value; empty when there is none.
std::wstring ReadRunEntry(REGSAM view, const std::wstring& valueName) {
    // A value that is absent and one that is empty read the same; reading stops at kRunEntryBytes.
    RegistryKey run(HKEY_CURRENT_USER, layout::kRunKey, false, KEY_READ | view);
    if (!run.IsOpen()) return std::wstring();
    return run.QueryString(valueName, L"", kRunEntryBytes);
}

// Data that names no file, or a file already gone, deletes nothing.
void DeleteFileOfRunData(const std::wstring& data) {
    const std::wstring file = ParameterFileOfRunData(data);
    if (!file.empty() && PathExists(file)) DeleteFileW(file.c_str());
}

// Stores the data under the name; the file the previous data named goes only after that.
bool StoreRunEntry(const TraceScope& scope, REGSAM view, const std::wstring& valueName,
                   const std::wstring& program, const std::wstring& file) {
    // Read before writing, so its file can be deleted once the new data is in place.
    const std::wstring previous = ReadRunEntry(view, valueName);
    const std::wstring data = RunEntryData(program, file);
    TraceWrite(scope, L"szCmdLine = %ls\n", data.c_str());
    RegistryKey run(HKEY_CURRENT_USER, layout::kRunKey, true, KEY_ALL_ACCESS | view);
    if (!run.IsOpen() || !run.SetString(valueName, data)) {
        TraceWrite(scope, L"can't write the Run entry.\n");
        // Removing the new file leaves the old entry and its file exactly as they were.
        DeleteParameterFile(file);
        return false;
    }
    // When the old and new data name the same file, it is kept, because it is the one now in use.
    if (ParameterFileOfRunData(previous) != file) DeleteFileOfRunData(previous);
    return true;
}

// An absent or empty value counts as removed; the file goes only after the value does, so a failed
// delete keeps both.
bool RemoveRunEntry(REGSAM view, const std::wstring& valueName) {
    const std::wstring previous = ReadRunEntry(view, valueName);
    if (previous.empty()) return true;
    RegistryKey run(HKEY_CURRENT_USER, layout::kRunKey, false, KEY_ALL_ACCESS | view);
    if (!run.IsOpen() || RegDeleteValueW(run.Handle(), valueName.c_str()) != ERROR_SUCCESS) {
        return false;
    }
    DeleteFileOfRunData(previous);
    return true;
}

// Both names empty gives an empty name, which the callers reject.
std::wstring EntryName(const std::wstring& printerName, const std::wstring& portName) {
    return printerName.empty() ? portName : printerName;
}

}  // namespace

bool RegStartupEntry(bool registerEntry, const std::wstring& printerName,
                     const std::wstring& driverName, const std::wstring& portName,
                     const std::wstring& modelId) {
    TraceScope scope(L"RegStartupEntry");
    const std::wstring name = EntryName(printerName, portName);
    if (name.empty()) return false;
    if (!registerEntry) return RemoveRunEntry(0, name);

    // layout::kDefaultTrayProgram is the fallback when the driver names no tray program.
    const std::wstring program = GetDriverFilePath(
        layout::kTrayProgram, layout::kDefaultTrayProgram, driverName, modelId, printerName);
    if (program.empty()) {
        TraceWrite(scope, L"can't get icon path.\n");
        return false;
    }
    CommandLineInfo info;
    info.printer = printerName;
    info.port = portName;
    info.model = modelId;
    if (!WriteOptionFile(&info)) {
        TraceWrite(scope, L"can't write the option file; the entry is kept.\n");
        return false;
    }
    // The path is the temp folder plus the file name as WriteOptionFile filled them in.
    return StoreRunEntry(scope, 0, name, program, info.tempFolder + info.fileName);
}

bool RegStartupEntryForIconInstall(bool registerEntry, const std::wstring& printerName,
                                   const std::wstring& driverName, const std::wstring& portName,
                                   const std::wstring& modelId) {
    TraceScope scope(L"RegStartupEntry");
    TraceWrite(scope, L"RegStartupEntry() : start\n");
    const std::wstring name = EntryName(printerName, portName);
    if (name.empty()) return false;
    // Under emulation the 64-bit view is asked for, for removal as well as for writing.
    const REGSAM view = IsWow64() ? KEY_WOW64_64KEY : 0;
    if (!registerEntry) return RemoveRunEntry(view, name);

    const std::wstring program = GetIconPath(driverName, printerName);
    if (program.empty()) return false;
    const std::optional<std::wstring> file =
        WriteParameterFile(IconEntryParameterText(printerName, portName, modelId));
    if (!file) {
        TraceWrite(scope, L"can't write the parameter file; the entry is kept.\n");
        return false;
    }
    return StoreRunEntry(scope, view, name, program, *file);
}

// A printer name deletes its value directly. Otherwise values are enumerated from index 0 until
// EnumValue gives an empty name, and only the first whose data contains the parameter file is
// deleted.
void DeleteStartupReg(const std::wstring& printerName, const std::wstring& parameterFile) {
    TraceScope scope(L"CTrayIconApp::DeleteStartupReg");
    RegistryKey run(HKEY_CURRENT_USER, layout::kRunKey, false, KEY_ALL_ACCESS);
    if (!run.IsOpen()) return;
    if (!printerName.empty()) {
        RegDeleteValueW(run.Handle(), printerName.c_str());
        return;
    }
    if (parameterFile.empty()) return;
    // Other programs' entries may be long or empty: each is read whole and passed over.
    for (DWORD index = 0;; ++index) {
        const std::wstring name = run.EnumValue(index);
        if (name.empty()) return;
        const std::wstring data = run.QueryString(name, L"");
        if (data.find(parameterFile) != std::wstring::npos) {
            RegDeleteValueW(run.Handle(), name.c_str());
            return;
        }
    }
}

// Uses the default view only, unlike the icon-install registration.
void DelOldIconRegFile(const std::wstring& valueName) {
    TraceScope scope(L"CTrayIconApp::DelOldIconRegFile");
    TraceWrite(scope, L"SubKey = %ls\n", layout::kRunKey);
    TraceWrite(scope, L"Entry = %ls\n", valueName.c_str());
    const std::wstring data = ReadRunEntry(0, valueName);
    TraceWrite(scope, L"csParam = %ls\n", data.c_str());
    const std::wstring file = ParameterFileOfRunData(data);
    TraceWrite(scope, L"Path = %ls\n", file.c_str());
    if (!file.empty() && PathExists(file)) DeleteFileW(file.c_str());
}

}  // namespace zel
