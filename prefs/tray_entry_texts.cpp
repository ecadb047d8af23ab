/*
 * Builds the wide-character texts that start the tray program: the Run-key data, the
 * parameter-file contents and the command line used when no option file exists. Every value goes
 * inside double quotes. Printer, port and, in the execute text, model also carry their character
 * count right after the option letter, so a reader can take that many characters instead of
 * stopping at the next quote. ParameterFileOfRunData reads back the file name that RunEntryData
 * puts in.
 */
#include "prefs/tray_entry_texts.h"

namespace zel {
namespace {

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// "/P19 \"KAVRO ZJ5000 series\"": the length lets the reader take the quotes inside the name.
std::wstring WithLength(const wchar_t* option, const std::wstring& text) {
    // Worked example: option L"P" with printer "AB" gives /P2 "AB". The count is size(), so it
    // counts wchar_t units of the name alone, without the added quotes.
    return std::wstring(L"/") + option + std::to_wstring(text.size()) + L" " + Quoted(text);
}

}  // namespace

std::wstring RunEntryData(const std::wstring& program, const std::wstring& parameterFile) {
    return Quoted(program) + L" /FU " + Quoted(parameterFile) + L" /EF " + Quoted(L"HKCU");
}

std::wstring ParameterFileOfRunData(const std::wstring& data) {
    // The search starts at the first "/F" in the data. For RunEntryData's output "prog" /FU
    // "a.ini" /EF "HKCU", that is the /FU option, and the next quoted text is a.ini.
    const size_t option = data.find(L"/F");
    // Each missing piece (the option, the opening quote or the closing quote) gives an empty
    // string, never a partial name.
    if (option == std::wstring::npos) return std::wstring();
    const size_t open = data.find(L'"', option);
    if (open == std::wstring::npos) return std::wstring();
    const size_t close = data.find(L'"', open + 1);
    if (close == std::wstring::npos) return std::wstring();
    // The length leaves out both quotes: with open at 5 and close at 11, the result is the five
    // characters 6 to 10.
    return data.substr(open + 1, close - open - 1);
}

std::wstring IconEntryParameterText(const std::wstring& printer, const std::wstring& port,
                                    const std::wstring& model) {
    return WithLength(L"P", printer) + L"\n" + WithLength(L"O", port) + L"\n/M " + Quoted(model);
}

std::wstring ExecuteIconParameterText(const std::wstring& printer, const std::wstring& model,
                                      bool iconWanted) {
    // Options go one per line, each ending in "\n", and "/R" always comes before the closing "/I".
    std::wstring text = WithLength(L"P", printer) + L"\n" + WithLength(L"M", model) + L"\n";
    if (!iconWanted) text += L"/R\n";
    return text + L"/I\n";
}

std::wstring TrayProgramCommandLine(const std::wstring& program, const std::wstring& printer,
                                    const std::wstring& port, const std::wstring& model,
                                    bool show) {
    // The options are separated by single spaces, and only the model goes without a length. "/R"
    // is added at the end when the icon is not to be shown.
    std::wstring line = Quoted(program) + L" " + WithLength(L"P", printer) + L" " +
                        WithLength(L"O", port) + L" /M " + Quoted(model);
    if (!show) line += L" /R";
    return line;
}

}  // namespace zel
