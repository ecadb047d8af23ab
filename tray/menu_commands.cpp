/*
 * Turns extra menu command texts into program and parameter pairs and builds the command lines for
 * them. Each splitter first tries the quoted form in SplitQuotedProgram, then falls back to its
 * own separator rule through SplitAt. All pieces are trimmed of blanks and tabs only. No state is
 * shared; every function works on the strings it is given.
 */
#include "tray/menu_commands.h"

#include "tray/menu_description.h"

namespace zel {

namespace {

constexpr std::size_t kLongestPath = 259;

// A text beginning with a double quote: the quoted program and what follows the closing quote.
std::optional<ProgramAndParameters> SplitQuotedProgram(const std::wstring& text,
                                                       wchar_t dropAfterQuote) {
    const std::wstring trimmed = TrimBlanks(text);
    if (trimmed.empty() || trimmed[0] != L'"') return std::nullopt;
    // An opening quote without a closing one does not count as quoted; the caller then splits by
    // its unquoted rule with the quote still in the text.
    const std::size_t close = trimmed.find(L'"', 1);
    if (close == std::wstring::npos) return std::nullopt;
    ProgramAndParameters split;
    split.program = TrimBlanks(trimmed.substr(1, close - 1));
    std::wstring rest = TrimBlanks(trimmed.substr(close + 1));
    // '\0' drops nothing; with '|', "\"C:\a b\x.exe\" | /s" gives program "C:\a b\x.exe" and
    // parameters "/s".
    if (dropAfterQuote != L'\0' && !rest.empty() && rest[0] == dropAfterQuote) {
        rest = TrimBlanks(rest.substr(1));
    }
    split.parameters = rest;
    return split;
}

ProgramAndParameters SplitAt(const std::wstring& text, std::size_t at, bool keepSeparator) {
    // No separator: the whole trimmed text is the program and the parameters are empty.
    if (at == std::wstring::npos) return {TrimBlanks(text), L""};
    // With keepSeparator, "tool.exe /x" split at the "/" gives "tool.exe" and "/x"; without it the
    // separator is skipped.
    return {TrimBlanks(text.substr(0, at)), TrimBlanks(text.substr(keepSeparator ? at : at + 1))};
}

}  // namespace

std::wstring TrimBlanks(const std::wstring& text) {
    // Text of only blanks and tabs becomes empty.
    const std::size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return L"";
    const std::size_t last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

ProgramAndParameters SplitShellCommand(const std::wstring& commandText) {
    if (auto quoted = SplitQuotedProgram(commandText, L'|')) return *quoted;
    const std::size_t bar = commandText.find(L'|');
    if (bar != std::wstring::npos) return SplitAt(commandText, bar, false);
    // With neither "|" nor "/", find gives npos and the whole text is the program.
    return SplitAt(commandText, commandText.find(L'/'), true);
}

ProgramAndParameters SplitDriverUpdateCommand(const std::wstring& commandText,
                                              const std::wstring& updateFolder) {
    std::wstring text;
    for (std::size_t i = 0; i < commandText.size(); ++i) {
        // Each "%s" is replaced and the inserted folder is not scanned again; a "%" with anything
        // else after it is kept.
        if (commandText[i] == L'%' && i + 1 < commandText.size() && commandText[i + 1] == L's') {
            text += updateFolder;
            ++i;
        } else {
            text += commandText[i];
        }
    }
    // Quotes are checked after the replacement, so a quoted "%s" path still splits as one program.
    if (auto quoted = SplitQuotedProgram(text, L'\0')) return *quoted;
    return SplitAt(text, text.find(L'/'), true);
}

DriverProgramCommand SplitDriverProgramCommand(const std::wstring& commandText) {
    DriverProgramCommand command;
    std::wstring program;
    std::wstring options;
    if (auto quoted = SplitQuotedProgram(commandText, L'\0')) {
        program = quoted->program;
        options = quoted->parameters;
    } else {
        const std::wstring text = TrimBlanks(commandText);
        std::size_t end = text.find(L' ');
        const std::size_t exe = UpperText(text).find(L".EXE ");
        // "C:\Program Files\Tool\tool.exe /x": the first blank is at 10 and ".EXE " at 26, so end
        // becomes 30 and the program ends with ".exe".
        if (exe != std::wstring::npos && end != std::wstring::npos && exe + 4 > end) end = exe + 4;
        program = end == std::wstring::npos ? text : text.substr(0, end);
        options = end == std::wstring::npos ? L"" : TrimBlanks(text.substr(end + 1));
    }
    command.program = program;
    command.options = options;
    command.hasOptions = !options.empty();
    return command;
}

std::wstring DriverProgramParameterText(const std::wstring& options,
                                        const std::wstring& printerName,
                                        const std::wstring& modelId, const std::wstring& driverName,
                                        const std::wstring& portName) {
    // Lines are joined with "\n" and each value is put in double quotes exactly as given.
    return options + L"\n/P \"" + printerName + L"\"\n/M \"" + modelId + L"\"\n/D \"" + driverName +
           L"\"\n/O \"" + portName + L"\"";
}

std::wstring QuotedProgram(const std::wstring& program) { return L"\"" + program + L"\""; }

std::wstring ProgramWithParameterFile(const std::wstring& program, const std::wstring& file) {
    return QuotedProgram(program) + L" /FU \"" + file + L"\"";
}

std::optional<UtilityCommand> ParseUtilityCommand(const std::wstring& commandText) {
    // The first " /U" counts, with its leading blank and upper-case U.
    const std::size_t marker = commandText.find(L" /U");
    if (marker == std::wstring::npos) return std::nullopt;
    std::wstring path = TrimBlanks(commandText.substr(0, marker));
    // One pair of enclosing quotes is removed only when both ends are quotes.
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') {
        path = TrimBlanks(path.substr(1, path.size() - 2));
    }
    if (path.empty() || path.size() > kLongestPath) return std::nullopt;
    UtilityCommand command;
    command.libraryPath = path;
    // Only digits right after " /U" count, so "lib.dll /U11" gives 11 and "lib.dll /U 11" gives 0;
    // the check before each step keeps the value from overflowing.
    for (std::size_t i = marker + 3;
         i < commandText.size() && commandText[i] >= L'0' && commandText[i] <= L'9'; ++i) {
        if (command.functionNumber > 100000) break;
        command.functionNumber = command.functionNumber * 10 + (commandText[i] - L'0');
    }
    return command;
}

bool IsUtilityCommand(const std::wstring& commandText, const std::wstring& utilityName) {
    // A case-insensitive substring match anywhere in the command text.
    return !utilityName.empty() &&
           UpperText(commandText).find(UpperText(utilityName)) != std::wstring::npos;
}

}  // namespace zel
