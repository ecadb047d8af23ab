// Starting other programs, and the parameter files that carry their longer command lines.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "foundation/command_line_info.h"

namespace zel {

// CreateProcess with the command line as it is (the program's path in double quotes); the
// handles are closed at once.
bool StartProgram(const std::wstring& commandLine);

// A new "ZL_" temporary file holding the text as UTF-16 with its terminating zero; its path, or
// nothing when it cannot be created or written.
std::optional<std::wstring> WriteParameterFile(const std::wstring& text);

// A new "ZL_" temporary file with one line per option that is set; fills info->tempFolder and
// info->fileName. False, with no file, when the file cannot be made or FormatOptionLines refuses
// the options (a line does not fit, or a value holds a double quote or a control character).
bool WriteOptionFile(CommandLineInfo* info);

// Deletes a parameter file given by path or by bare name inside the temporary folder.
void DeleteParameterFile(const std::wstring& file);

// Starts "program" /FU "file" after writing the text to a parameter file; the file is deleted
// when the start fails.
bool StartProgramWithParameterFile(const std::wstring& programPath, const std::wstring& text);

// The message box type with right-to-left reading added when the text or caption needs it.
UINT MessageBoxTypeFor(const std::wstring& text, const std::wstring& caption, UINT type);
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

}  // namespace zel
