/*
 * Starts the tray program for a printer and hands it its options through a file or on the command
 * line. StartTrayIconExe prefers an option file written from a CommandLineInfo and falls back to a
 * command line when that file cannot be written. ExecuteIcon always needs its parameter file and
 * gives up without one. In both, a file that was written for a program that then failed to start
 * is deleted again.
 */
#include "prefs/tray_icon_start.h"

#include <optional>

#include "foundation/command_line_info.h"
#include "foundation/driver_values.h"
#include "foundation/program_start.h"
#include "foundation/registry_layout.h"
#include "foundation/trace.h"
#include "prefs/tray_entry_names.h"
#include "prefs/tray_entry_texts.h"

namespace zel {

bool StartTrayIconExe(bool show, const std::wstring& printerName, const std::wstring& driverName,
                      const std::wstring& portName, const std::wstring& modelId) {
    TraceScope scope(L"StartTrayIconExe");
    // The program path comes from the driver's values, with a default name; an empty path means no
    // program could be named, and nothing is started.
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
    // The r field carries the remove flag, set when show is false.
    info.r = !show;
    if (!WriteOptionFile(&info)) {
        // With no file written there is nothing to delete, so the start's result is returned as it
        // is.
        return StartProgram(TrayProgramCommandLine(program, printerName, portName, modelId, show));
    }
    // On success, WriteOptionFile has filled tempFolder and fileName, and they are joined with
    // nothing between them.
    const std::wstring file = info.tempFolder + info.fileName;
    if (StartProgram(L"\"" + program + L"\" /FU \"" + file + L"\"")) return true;
    // A file is removed only after a failed start; after a successful start it stays for the
    // program to read.
    DeleteParameterFile(file);
    return false;
}

bool ExecuteIcon(const std::wstring& printerName, const std::wstring& driverName,
                 const std::wstring& modelId, bool iconWanted) {
    TraceScope scope(L"ExecuteIcon");
    const std::wstring program = GetIconPath(driverName, printerName);
    if (program.empty()) {
        TraceWrite(scope, L"can't get icon path.\n");
        return false;
    }
    // The parameter text is written before the program path is used in the command line, and a
    // missing file ends the call with false before anything is started.
    const std::optional<std::wstring> file =
        WriteParameterFile(ExecuteIconParameterText(printerName, modelId, iconWanted));
    if (!file) {
        TraceWrite(scope, L"can't write the parameter file.\n");
        return false;
    }
    const std::wstring line = L"\"" + program + L"\" /FU \"" + *file + L"\"";
    TraceWrite(scope, L"Execute - %ls\n", line.c_str());
    if (!StartProgram(line)) {
        DeleteParameterFile(*file);
        return false;
    }
    TraceWrite(scope, L"success execute.\n");
    return true;
}

}  // namespace zel
