// The texts the tray icon entry hands to the tray program: the Run key's data, the parameter
// texts and the command line used when no option file can be written. Portable.
#pragma once

#include <string>

namespace zel {

// "program" /FU "file" /EF "HKCU": the user's Run-key data that starts the tray program at logon;
// "/EF" keeps the parameter file for the next logon.
std::wstring RunEntryData(const std::wstring& program, const std::wstring& parameterFile);

// The parameter file named in a Run-key data: the text between the first two double quotes after
// "/F" (as in "/FU"); empty when there is none.
std::wstring ParameterFileOfRunData(const std::wstring& data);

// The parameter text of the Run entry written for an icon install: printer and port with their
// lengths, the model without.
std::wstring IconEntryParameterText(const std::wstring& printer, const std::wstring& port,
                                    const std::wstring& model);

// The parameter text that starts the tray program for an icon install; "/R" when the icon is not
// wanted, "/I" always.
std::wstring ExecuteIconParameterText(const std::wstring& printer, const std::wstring& model,
                                      bool iconWanted);

// The tray program's command line with the options on it, for when no option file can be
// written: printer and port with their lengths, so that names holding quotes are read back whole.
std::wstring TrayProgramCommandLine(const std::wstring& program, const std::wstring& printer,
                                    const std::wstring& port, const std::wstring& model, bool show);

}  // namespace zel
