// How the command text of an extra tray menu item becomes a program and its parameters, and the
// command lines built from them. Portable.
//
// Program paths may hold blanks. A command text that begins with a double quote names its program
// inside the quotes: the program is the quoted text (without the quotes) and what follows the
// closing quote is the rest (a "|" right after it is dropped). An unquoted text is split by the
// rule of its kind; for the split at the first blank, a path ending in ".exe" followed by a blank
// is kept whole ("C:\Program Files\Tool\tool.exe /x" names "C:\Program Files\Tool\tool.exe"). Every
// command line built here encloses the program in double quotes.
#pragma once

#include <optional>
#include <string>

namespace zel {

std::wstring TrimBlanks(const std::wstring& text);

struct ProgramAndParameters {
    std::wstring program;
    std::wstring parameters;
};

// Identifiers 950 and above: split at the first "|", else at the first "/" (the parameters
// keep the "/"); both trimmed.
ProgramAndParameters SplitShellCommand(const std::wstring& commandText);

// The driver update item: every "%s" becomes the update folder, then the text is split at the
// first "/" (the parameters keep the "/"); both trimmed.
ProgramAndParameters SplitDriverUpdateCommand(const std::wstring& commandText,
                                              const std::wstring& updateFolder);

// A program of the driver: split at the first blank into program and options. hasOptions is
// false when there is nothing after the program: the program alone is then the command line.
struct DriverProgramCommand {
    std::wstring program;
    std::wstring options;
    bool hasOptions = false;
};
DriverProgramCommand SplitDriverProgramCommand(const std::wstring& commandText);

// The parameter file's text for a driver program: the options, then the printer, model, driver
// and port as "/P", "/M", "/D" and "/O" lines.
std::wstring DriverProgramParameterText(const std::wstring& options,
                                        const std::wstring& printerName,
                                        const std::wstring& modelId, const std::wstring& driverName,
                                        const std::wstring& portName);

// "program" alone, and "program" /FU "file".
std::wstring QuotedProgram(const std::wstring& program);
std::wstring ProgramWithParameterFile(const std::wstring& program, const std::wstring& file);

// A maintenance utility command: the library path before " /U" and the function number after it
// (its leading decimal digits; 0 without any). Nothing when there is no " /U" or the path
// (without enclosing double quotes and blanks) is empty or longer than 259 characters.
struct UtilityCommand {
    std::wstring libraryPath;
    int functionNumber = 0;
};
std::optional<UtilityCommand> ParseUtilityCommand(const std::wstring& commandText);

// The model's "UTILITY" library name appears in the command text (without regard to case);
// never for an empty name.
bool IsUtilityCommand(const std::wstring& commandText, const std::wstring& utilityName);

}  // namespace zel
