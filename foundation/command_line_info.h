// The option set the system's programs exchange on command lines and in option files. Portable.
#pragma once

#include <optional>
#include <string>

namespace zel {

struct CommandLineInfo {
    // Texts; an empty text is not set.
    std::wstring printer;  // "P"
    std::wstring driver;   // "D"
    std::wstring port;     // "O"
    std::wstring model;    // "M"
    std::wstring j, kvm, t, l, n, ic, cn, tc, x, ps, rp;
    // Flags.
    bool s = false, r = false, e = false, u = false, c = false, i = false, spl = false, dp = false,
         a = false, asmrt = false, ppop = false, bsr = false, td = false;
    // The window handle "HWND" as a number; 0 is not set.
    unsigned long long hwnd = 0;
    // "FU": the parameter file a command line names; read, not written, by the option file.
    std::wstring parameterFile;
    // "EF": the start came from a Run key, which keeps using its parameter file. iconFrom is
    // kIconFromUserRunKey for "HKCU", kIconFromMachineRunKey for "HKLM", else kIconFromNone.
    bool efGiven = false;
    int iconFrom = 0;
    // Where WriteOptionFile put the file.
    std::wstring tempFolder;
    std::wstring fileName;
};

constexpr int kIconFromNone = 0;
constexpr int kIconFromUserRunKey = 1;
constexpr int kIconFromMachineRunKey = 2;

// Longest line of an option file, in characters.
constexpr size_t kMaxOptionLine = 276;

// Why FormatOptionLines made no text: the first option that cannot be written, and why.
struct OptionFileRefusal {
    std::wstring option;
    std::wstring reason;
};

// The option file's text: one line per option that is set, in the fixed order, each
// "/NAME \"value\"\n" or "/NAME\n". The receiving program reads a value up to the next double
// quote and the file up to its first zero, and the format has no escape: a value holding a double
// quote or a control character (line breaks, zero) is refused, as is a line that does not fit.
// Nothing then, and *refusal (when given) tells which option and why.
std::optional<std::wstring> FormatOptionLines(const CommandLineInfo& info,
                                              OptionFileRefusal* refusal = nullptr);

// True when both carry the same options that FormatOptionLines writes (all but "FU" and "EF" and
// where a file was put).
bool SameOptionLines(const CommandLineInfo& a, const CommandLineInfo& b);

}  // namespace zel
