/*
 * Turns a CommandLineInfo into option-file text, and compares two infos on exactly the fields that
 * text carries. FormatOptionLines appends lines through local helpers that share the fits flag.
 * After the first refusal nothing more is appended, so the refusal reported is always the first.
 */
#include "foundation/command_line_info.h"

#include <cstdint>
#include <tuple>

namespace zel {
namespace {

bool CanBeQuoted(const std::wstring& value) {
    for (wchar_t c : value) {
        // Code units below 0x20 cover tab, line breaks and zero.
        if (c == L'"' || static_cast<uint32_t>(c) < 0x20) return false;
    }
    return true;
}

}  // namespace

std::optional<std::wstring> FormatOptionLines(const CommandLineInfo& info,
                                              OptionFileRefusal* refusal) {
    std::wstring text;
    bool fits = true;
    auto refuse = [&](const wchar_t* name, const wchar_t* reason) {
        fits = false;
        if (refusal != nullptr) *refusal = OptionFileRefusal{name, reason};
    };
    auto textOption = [&](const wchar_t* name, const std::wstring& value) {
        if (value.empty() || !fits) return;
        if (!CanBeQuoted(value)) {
            refuse(name, L"the value holds a double quote or a control character");
            return;
        }
        const std::wstring line = L"/" + std::wstring(name) + L" \"" + value + L"\"\n";
        // The limit counts the whole line with its slash, quotes and newline: value "abc" for P
        // gives 9 characters.
        if (line.size() > kMaxOptionLine) {
            refuse(name, L"the line is longer than 276 characters");
            return;
        }
        text += line;
    };
    auto flag = [&](const wchar_t* name, bool set) {
        if (set && fits) text += L"/" + std::wstring(name) + L"\n";
    };
    // The fixed order of the option file.
    textOption(L"P", info.printer);
    textOption(L"D", info.driver);
    textOption(L"O", info.port);
    textOption(L"M", info.model);
    textOption(L"J", info.j);
    flag(L"S", info.s);
    flag(L"R", info.r);
    flag(L"E", info.e);
    flag(L"U", info.u);
    flag(L"C", info.c);
    textOption(L"KVM", info.kvm);
    flag(L"I", info.i);
    // A zero handle becomes an empty text, so it is left out like any unset text.
    textOption(L"HWND", info.hwnd != 0 ? std::to_wstring(info.hwnd) : std::wstring());
    flag(L"SPL", info.spl);
    flag(L"DP", info.dp);
    flag(L"A", info.a);
    textOption(L"T", info.t);
    textOption(L"L", info.l);
    textOption(L"N", info.n);
    textOption(L"IC", info.ic);
    textOption(L"CN", info.cn);
    flag(L"ASMRT", info.asmrt);
    textOption(L"TC", info.tc);
    flag(L"PPOP", info.ppop);
    textOption(L"X", info.x);
    textOption(L"PS", info.ps);
    flag(L"BSR", info.bsr);
    textOption(L"RP", info.rp);
    flag(L"TD", info.td);
    if (!fits) return std::nullopt;
    return text;
}

bool SameOptionLines(const CommandLineInfo& a, const CommandLineInfo& b) {
    auto texts = [](const CommandLineInfo& info) {
        return std::tie(info.printer, info.driver, info.port, info.model, info.j, info.kvm, info.t,
                        info.l, info.n, info.ic, info.cn, info.tc, info.x, info.ps, info.rp);
    };
    auto flags = [](const CommandLineInfo& info) {
        return std::make_tuple(info.s, info.r, info.e, info.u, info.c, info.i, info.spl, info.dp,
                               info.a, info.asmrt, info.ppop, info.bsr, info.td, info.hwnd);
    };
    // The handle sits in the flags tuple. The text tuple holds references, so no strings are
    // copied to compare.
    return texts(a) == texts(b) && flags(a) == flags(b);
}

}  // namespace zel
