// Reads the command-line syntax the system's programs share, on their own command lines and in
// parameter files. Portable.
//
// An option starts with "/" outside double quotes; its name runs up to a digit, blank, tab, CR, LF,
// double quote or "/", and names are compared without regard to case. Up to the next double quote,
// LF or "/" an optional decimal length may follow (other characters there are skipped). With a
// length N the value is the N characters after the opening double quote, whatever they are;
// without one, the text between the opening and the next double quote. An option with no opening
// double quote is a flag. A value longer than 259 characters, or a length with no opening double
// quote, ends the reading; a length past the end of the text gives an empty value. Outside options
// each double quote opens or closes a quoted text, in which "/" starts nothing. The program's own
// path at the start of a command line is not skipped: it is quoted, or carries no known option.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/command_line_info.h"

namespace zel {

// Longest value an option may carry, in characters.
constexpr size_t kMaxOptionValue = 259;

struct CommandLineOption {
    std::wstring name;   // as written
    std::wstring value;  // empty for a flag
    bool flag = true;    // no quoted value followed the name
};

// Every option of the text in order, up to the one that ends the reading.
std::vector<CommandLineOption> ReadCommandLineOptions(std::wstring_view text);

// Option i of the text (counting from 0); nothing when the text has no more options.
std::optional<CommandLineOption> GetCommandLineOption(std::wstring_view text, size_t index);

// Stores one option into its field by name ("FU" into parameterFile, "EF" into efGiven and
// iconFrom, "HWND" as a decimal number). A flag option is set whatever value follows it. False
// for a name that is not in the option set; nothing is changed then.
bool StoreCommandLineOption(const CommandLineOption& option, CommandLineInfo* info);

// The fields a text gives, starting from none. Parameter files are not read.
CommandLineInfo ParseCommandLine(std::wstring_view text);

// A parameter file's text: UTF-16 little-endian without byte-order mark, up to its first zero
// character or its end (an odd last byte is dropped).
std::wstring ParameterFileText(std::string_view bytes);

// The whole content of a parameter file as bytes, by the name given after "FU"; nothing when it
// cannot be read.
using ParameterFileReader = std::function<std::optional<std::string>(const std::wstring& name)>;

struct CommandLineReading {
    CommandLineInfo info;
    // "FU" was given and its file was read; the caller deletes it unless info.efGiven.
    bool parameterFileRead = false;
    // A "FU" inside the parameter file, not followed (see ReadCommandLine); empty when none.
    std::wstring nestedParameterFile;
};

// The fields of a command line and of the parameter file its "FU" names: the file's content is
// read with the same syntax, its options added to (and replacing) those of the command line. When
// the file cannot be read, the fields of the command line stay. Only one level of parameter file
// is read: a file that names a parameter file itself (often its own name, which would be read
// again and again without end) has that "FU" noted in nestedParameterFile and not followed;
// info.parameterFile stays the file that was read, the one to delete.
CommandLineReading ReadCommandLine(std::wstring_view commandLine,
                                   const ParameterFileReader& readFile);

}  // namespace zel
