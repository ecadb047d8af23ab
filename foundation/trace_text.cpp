/*
 * Builds the text of trace lines. It makes the prefix of process, thread and time, and it expands
 * printf-style formats by walking the format itself, so that every argument character passes
 * through the escaper. It also splits text into prefixed lines and dumps bytes in hex. Numbers are
 * written by rebuilding a narrow printf format for one value, widened to the largest type of its
 * kind, so the runtime still applies flags, width and precision. Nothing here touches files or the
 * system.
 */
#include "foundation/trace_text.h"

#include <cstdio>
#include <cwchar>

namespace zel {
namespace {

constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";
// Widths and precisions beyond this are taken as this: a format is the library's own text.
constexpr int kLargestField = 4096;

void AppendEscaped(std::wstring* out, wchar_t c) {
    switch (c) {
        case L'\r': out->append(L"\\r"); return;
        case L'\n': out->append(L"\\n"); return;
        case 0x2028: out->append(L"\\u2028"); return;
        case 0x2029: out->append(L"\\u2029"); return;
        default: break;
    }
    const auto code = static_cast<uint32_t>(c);
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
        out->append(L"\\x");
        out->push_back(kHexDigits[code >> 4]);
        out->push_back(kHexDigits[code & 0x0F]);
        return;
    }
    out->push_back(c);
}

enum class Length { None, Char, Short, Long, LongLong, LongDouble, Wide, Size, IntMax, PtrDiff };

// Digits at *p as a number (at most kLargestField), or -1 when there are none.
int ReadNumber(const wchar_t** p) {
    if (**p < L'0' || **p > L'9') return -1;
    int number = 0;
    for (; **p >= L'0' && **p <= L'9'; ++*p) {
        number = number * 10 + static_cast<int>(**p - L'0');
        // The clamp inside the loop stops a long run of digits from overflowing: "99999" goes 9,
        // 99, 999, then stays 4096.
        if (number > kLargestField) number = kLargestField;
    }
    return number;
}

// Tries the longer modifiers first ("hh" before "h", "ll" before "l", "I64" and "I32" before a
// bare "I"), and moves *p past the modifier only when one is taken.
Length ReadLength(const wchar_t** p) {
    const wchar_t* s = *p;
    auto take = [&](size_t count, Length length) {
        *p = s + count;
        return length;
    };
    if (s[0] == L'h') return s[1] == L'h' ? take(2, Length::Char) : take(1, Length::Short);
    if (s[0] == L'l') return s[1] == L'l' ? take(2, Length::LongLong) : take(1, Length::Long);
    if (s[0] == L'I' && s[1] == L'6' && s[2] == L'4') return take(3, Length::LongLong);
    if (s[0] == L'I' && s[1] == L'3' && s[2] == L'2') return take(3, Length::None);
    switch (s[0]) {
        case L'I':
        case L'z': return take(1, Length::Size);
        case L'j': return take(1, Length::IntMax);
        case L't': return take(1, Length::PtrDiff);
        case L'L': return take(1, Length::LongDouble);
        case L'w': return take(1, Length::Wide);
        default: return Length::None;
    }
}

// Reads the argument with the type its length modifier names and widens it to long long. hh and h
// read the promoted int and then narrow it, so %hhd of 300 gives 44. w and L fall through to int.
long long SignedArgument(va_list* args, Length length) {
    switch (length) {
        case Length::Char: return static_cast<signed char>(va_arg(*args, int));
        case Length::Short: return static_cast<short>(va_arg(*args, int));
        case Length::Long: return va_arg(*args, long);
        case Length::LongLong: return va_arg(*args, long long);
        case Length::Size:
        case Length::PtrDiff: return va_arg(*args, ptrdiff_t);
        case Length::IntMax: return va_arg(*args, intmax_t);
        default: return va_arg(*args, int);
    }
}

// Same as SignedArgument for unsigned conversions; %hhu of -1 gives 255.
unsigned long long UnsignedArgument(va_list* args, Length length) {
    switch (length) {
        case Length::Char: return static_cast<unsigned char>(va_arg(*args, unsigned));
        case Length::Short: return static_cast<unsigned short>(va_arg(*args, unsigned));
        case Length::Long: return va_arg(*args, unsigned long);
        case Length::LongLong: return va_arg(*args, unsigned long long);
        case Length::Size:
        case Length::PtrDiff: return va_arg(*args, size_t);
        case Length::IntMax: return va_arg(*args, uintmax_t);
        default: return va_arg(*args, unsigned);
    }
}

// One number through the C runtime's narrow printf; its text is ASCII.
template <class T>
void AppendNumber(std::wstring* out, const std::string& numberFormat, T value) {
    // Measuring with a null buffer sizes the string; the extra byte holds snprintf's terminating
    // zero, which is not copied.
    const int length = std::snprintf(nullptr, 0, numberFormat.c_str(), value);
    // An error or an empty result appends nothing.
    if (length <= 0) return;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), numberFormat.c_str(), value);
    for (int i = 0; i < length; ++i) out->push_back(static_cast<wchar_t>(text[i]));
}

void AppendPadded(std::wstring* out, const std::wstring& text, int width, bool leftAligned) {
    // With width 8 and text "AB" the padding is 6 spaces; no width (-1) or a width below the
    // text's length gives none.
    const size_t padding =
        width > 0 && static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
    if (!leftAligned) out->append(padding, L' ');
    out->append(text);
    if (leftAligned) out->append(padding, L' ');
}

// At most `limit` characters of a string argument (limit < 0: up to its zero).
template <class Char>
std::wstring StringArgument(const Char* text, int limit) {
    if (text == nullptr) return L"(null)";
    std::wstring result;
    for (int i = 0; (limit < 0 || i < limit) && text[i] != 0; ++i) {
        if constexpr (sizeof(Char) == 1) {
            // Each narrow byte becomes the code point of the same value, so bytes are read as
            // Latin-1.
            result.push_back(static_cast<wchar_t>(static_cast<unsigned char>(text[i])));
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

}  // namespace

// A tick count of 125432 gives "    2:05.432", and process 0x1A4 gives "01A4". Depth 2 adds four
// spaces. The longest prefix is 32 characters, which fits the buffer.
std::wstring FormatTracePrefix(uint32_t processId, uint32_t threadId, uint32_t tickCount,
                               uint32_t depth) {
    wchar_t prefix[64];
    std::swprintf(prefix, sizeof(prefix) / sizeof(prefix[0]), L"%04X;%04X;%5u:%02u.%03u; ",
                  static_cast<unsigned>(processId), static_cast<unsigned>(threadId),
                  static_cast<unsigned>(tickCount / 60000u),
                  static_cast<unsigned>(tickCount / 1000u % 60u),
                  static_cast<unsigned>(tickCount % 1000u));
    std::wstring line(prefix);
    line.append(static_cast<size_t>(depth) * 2u, L' ');
    return line;
}

std::wstring EscapeTraceText(const std::wstring& text) {
    std::wstring escaped;
    // Escaping only lengthens text, so the input size is a lower bound for the result.
    escaped.reserve(text.size());
    for (wchar_t c : text) AppendEscaped(&escaped, c);
    return escaped;
}

std::wstring FormatTraceMessage(const wchar_t* format, va_list arguments) {
    std::wstring out;
    if (format == nullptr) return out;
    va_list args;
    // Works on a copy so the caller's va_list is not consumed; the copy is ended before returning.
    va_copy(args, arguments);
    const wchar_t* p = format;
    while (*p != L'\0') {
        if (*p != L'%') {
            // The format's own line ends are kept so that FormatTraceLines can split on them
            // later.
            if (*p == L'\n') {
                out.push_back(L'\n');
            } else {
                AppendEscaped(&out, *p);
            }
            ++p;
            continue;
        }
        const wchar_t* const start = p++;
        if (*p == L'%') {
            out.push_back(L'%');
            ++p;
            continue;
        }
        std::string flags;
        // Flags are gathered as narrow characters so they can go straight into the rebuilt number
        // format.
        while (*p != L'\0' && std::wcschr(L"-+ #0", *p) != nullptr) {
            flags.push_back(static_cast<char>(*p++));
        }
        int width = -1;
        if (*p == L'*') {
            ++p;
            const int given = va_arg(args, int);
            // As in printf, a negative "*" width means left-aligned: -5 adds the '-' flag and
            // width 5, and -10000 becomes '-' with 4096.
            if (given < 0) flags.push_back('-');
            width = given < -kLargestField || given > kLargestField ? kLargestField
                    : given < 0                                     ? -given
                                                                    : given;
        } else {
            width = ReadNumber(&p);
        }
        int precision = -1;
        if (*p == L'.') {
            ++p;
            if (*p == L'*') {
                ++p;
                const int given = va_arg(args, int);
                // A negative "*" precision counts as no precision at all.
                precision = given < 0 ? -1 : (given > kLargestField ? kLargestField : given);
            } else {
                precision = ReadNumber(&p);
                // A "." with no digits means precision 0, as in printf.
                if (precision < 0) precision = 0;
            }
        }
        const Length length = ReadLength(&p);
        const wchar_t conversion = *p;
        // When the format ends inside a conversion, the unfinished specification is copied as
        // escaped text and expansion stops.
        if (conversion == L'\0') {
            out.append(EscapeTraceText(start));
            break;
        }
        ++p;
        const bool leftAligned = flags.find('-') != std::string::npos;
        // The rebuilt format drops the length modifier, because the argument has already been
        // widened; "%-5hd" becomes "%-5lld".
        std::string numberFormat = "%" + flags;
        if (width >= 0) numberFormat += std::to_string(width);
        if (precision >= 0) numberFormat += "." + std::to_string(precision);
        switch (conversion) {
            case L'd':
            case L'i':
                AppendNumber(&out, numberFormat + "lld", SignedArgument(&args, length));
                break;
            case L'u':
            case L'o':
            case L'x':
            case L'X':
                AppendNumber(&out, numberFormat + "ll" + static_cast<char>(conversion),
                             UnsignedArgument(&args, length));
                break;
            case L'e':
            case L'E':
            case L'f':
            case L'F':
            case L'g':
            case L'G':
            case L'a':
            case L'A': {
                // A long double is narrowed to double, so the rebuilt format needs no L.
                const double value = length == Length::LongDouble
                                         ? static_cast<double>(va_arg(args, long double))
                                         : va_arg(args, double);
                AppendNumber(&out, numberFormat + static_cast<char>(conversion), value);
                break;
            }
            case L'p': {
                // As the Windows runtime writes pointers: upper-case hex, all digits.
                const auto value = reinterpret_cast<uintptr_t>(va_arg(args, void*));
                std::wstring digits;
                // On a 64-bit build the shift runs from 60 down to 0, giving 16 digits. Width pads
                // the digits, but flags and precision are ignored.
                for (int shift = static_cast<int>(sizeof(void*)) * 8 - 4; shift >= 0; shift -= 4) {
                    digits.push_back(kHexDigits[(value >> shift) & 0x0F]);
                }
                AppendPadded(&out, digits, width, leftAligned);
                break;
            }
            case L'c':
            case L'C': {
                // h always means a narrow character. Without a modifier, 'C' is narrow and 'c' is
                // wide. l and w keep it wide.
                const bool narrow =
                    length == Length::Short || (length == Length::None && conversion == L'C');
                const int given = va_arg(args, int);
                const wchar_t c = narrow ? static_cast<wchar_t>(static_cast<unsigned char>(given))
                                         : static_cast<wchar_t>(given);
                AppendPadded(&out, EscapeTraceText(std::wstring(1, c)), width, leftAligned);
                break;
            }
            case L's':
            case L'S': {
                const bool narrow =
                    length == Length::Short || (length == Length::None && conversion == L'S');
                // Precision limits how many characters are read, so a string needs no zero within
                // that count.
                const std::wstring text =
                    narrow ? StringArgument(va_arg(args, const char*), precision)
                           : StringArgument(va_arg(args, const wchar_t*), precision);
                AppendPadded(&out, EscapeTraceText(text), width, leftAligned);
                break;
            }
            // The %n argument is consumed to keep later arguments in step, but nothing is stored
            // through it.
            case L'n': (void)va_arg(args, void*); break;
            // An unknown conversion is copied as escaped text and takes no argument.
            default: out.append(EscapeTraceText(std::wstring(start, p))); break;
        }
    }
    va_end(args);
    return out;
}

// "a\nb\n" becomes two prefixed lines, "a\n\nb" becomes three with an empty middle one, and ""
// becomes the prefix followed by "\n".
std::wstring FormatTraceLines(const std::wstring& prefix, const std::wstring& text) {
    std::wstring lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(L'\n', start);
        const size_t stop = end == std::wstring::npos ? text.size() : end;
        lines += prefix;
        lines.append(text, start, stop - start);
        lines.push_back(L'\n');
        if (end == std::wstring::npos) break;
        start = end + 1;
        // A final "\n" ends the last line without adding an empty one after it.
        if (start >= text.size()) break;
    }
    return lines;
}

// Bytes 0x0A and 0xFF with the label "Reply " give "Reply 0A FF\n"; no separator is added between
// the label and the first byte.
std::wstring FormatTraceDump(const void* bytes, int count, const wchar_t* label) {
    if (bytes == nullptr || count <= 0 || label == nullptr || label[0] == L'\0') {
        return std::wstring();
    }
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::wstring text = EscapeTraceText(label);
    // Three characters per byte: two digits and a space.
    text.reserve(text.size() + static_cast<size_t>(count) * 3u);
    for (int i = 0; i < count; ++i) {
        if (i != 0) text.push_back(L' ');
        text.push_back(kHexDigits[data[i] >> 4]);
        text.push_back(kHexDigits[data[i] & 0x0F]);
    }
    text.push_back(L'\n');
    return text;
}

}  // namespace zel
