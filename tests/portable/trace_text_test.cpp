/*
 * Checks the text side of tracing: the line prefix of ids, elapsed time and indentation, a
 * printf-style formatter that escapes the text it is given, the splitting of one write into
 * prefixed lines, and hex dumps. The Format helper wraps FormatTraceMessage so each case can hand
 * its arguments over as a va_list.
 */
#include "foundation/trace_text.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

namespace zel {
namespace {

TEST(TraceText, PrefixCarriesIdsTimeAndIndentation) {
    // 3 minutes, 7 seconds and 42 ms after start, two scopes open.
    EXPECT_EQ(FormatTracePrefix(0x1A, 0x2B3C, 3 * 60000 + 7 * 1000 + 42, 2),
              L"001A;2B3C;    3:07.042;     ");
    // The tick count wraps after about 49.7 days; the minutes field stays five wide.
    EXPECT_EQ(FormatTracePrefix(0x12345, 1, 0xFFFFFFFFu, 0), L"12345;0001;71582:47.295; ");
}

std::wstring Format(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = FormatTraceMessage(format, args);
    va_end(args);
    return text;
}

TEST(TraceText, OutsideTextIsEscapedAndTheFormatsLineEndsStay) {
    EXPECT_EQ(EscapeTraceText(L"@BDC ST\r\nST:04;\x0C"), L"@BDC ST\\r\\nST:04;\\x0C");
    // The explicit length of 11 keeps the embedded NUL and everything after it in the string.
    EXPECT_EQ(EscapeTraceText(std::wstring(L"a\0b\tc\x7F\x85\x9F\xA0\x2028\x2029", 11)),
              L"a\\x00b\\x09c\\x7F\\x85\\x9F\xA0\\u2028\\u2029");
    EXPECT_EQ(EscapeTraceText(L"C:\\KAVRO\\ZJ\x00E9"), L"C:\\KAVRO\\ZJ\x00E9")
        << "backslashes and printable characters stay";

    // Only the format's own line feeds stay; a carriage return or bell in the format is escaped
    // just like argument text.
    const struct {
        std::wstring formatted;
        const wchar_t* expected;
    } cases[] = {
        {Format(L"Status = %ls\n", L"ST:04;\r\nIQ:4B;"), L"Status = ST:04;\\r\\nIQ:4B;\n"},
        {Format(L"%hs\n", "cannot decode\r\n"), L"cannot decode\\r\\n\n"},
        {Format(L"%s|%S\n", L"wide\n", "narrow\n"), L"wide\\n|narrow\\n\n"},
        {Format(L"a = %ls\nb = %ls\n", L"1", L"2"), L"a = 1\nb = 2\n"},
        {Format(L"bell\a\r\n"), L"bell\\x07\\r\n"},
        {Format(L"[%5ls|%-4ls|%.2ls|%.*hs]", L"ab", L"c", L"xyz", 1, "pq"), L"[   ab|c   |xy|p]"},
        {Format(L"[%3ls]", L"\n"), L"[ \\n]"},
        {Format(L"%ls %hs", static_cast<const wchar_t*>(nullptr),
                static_cast<const char*>(nullptr)),
         L"(null) (null)"},
        {Format(L"%c%hc%lc", L'\r', 'x', L'y'), L"\\rxy"},
        {Format(L"%d %i %5d %-3d| %+d %05d", -7, 42, 3, 4, 5, -6), L"-7 42     3 4  | +5 -0006"},
        {Format(L"%u %lu %#x %02X %X %o", 4000000000u, 7ul, 255u, 10u, 0xABCDu, 8u),
         L"4000000000 7 0xff 0A ABCD 10"},
        {Format(L"%lld %I64d %llu %zu %hd %hhu", -5000000000ll, 6000000000ll,
                18446744073709551615ull, size_t{12}, 70000, 300),
         L"-5000000000 6000000000 18446744073709551615 12 4464 44"},
        {Format(L"%.2f %g", 1.5, 0.25), L"1.50 0.25"},
        {Format(L"100%% %y"), L"100% %y"},
        {Format(L"%*d|%-*d|", 4, 1, 3, 2), L"   1|2  |"},
        {Format(L"end %"), L"end %"},
    };
    // Widths and precisions apply to the escaped text, so a \n argument of width 3 gets one pad
    // blank. Short and char sizes wrap: 70000 as %hd is 70000 - 65536 = 4464 and 300 as %hhu is
    // 44. An unknown conversion and a trailing % are copied as they are.
    for (const auto& c : cases) EXPECT_EQ(c.formatted, c.expected);
    // %p gives upper-case hex padded to twice the pointer size, 16 digits in a 64-bit build.
    EXPECT_EQ(Format(L"%p", reinterpret_cast<void*>(0xAB)),
              std::wstring(sizeof(void*) * 2 - 2, L'0') + L"AB")
        << "pointers as the Windows runtime writes them";
}

TEST(TraceText, EveryLineOfAWriteCarriesThePrefixAndEndsInOneLineFeed) {
    const struct {
        const wchar_t* text;
        const wchar_t* lines;
    } cases[] = {
        {L"one\n", L"P|one\n"},
        {L"one", L"P|one\n"},
        {L"", L"P|\n"},
        {L"\n", L"P|\n"},
        {L"a\nb\nc\n", L"P|a\nP|b\nP|c\n"},
        {L"a\n\nb", L"P|a\nP|\nP|b\n"},
        {L"\n\n", L"P|\nP|\n"},
    };
    // A write without a final line feed still gets one, and a final line feed does not start an
    // extra empty line.
    for (const auto& c : cases) EXPECT_EQ(FormatTraceLines(L"P|", c.text), c.lines) << c.text;
}

TEST(TraceText, DumpIsLabelThenSpacedUpperCaseHex) {
    const unsigned char bytes[] = {0x40, 0x0d, 0xab, 0x00};
    EXPECT_EQ(FormatTraceDump(bytes, 4, L"Binary_Data:"), L"Binary_Data:40 0D AB 00\n");
    EXPECT_EQ(FormatTraceDump(bytes, 0, L"Binary_Data:"), L"");
    EXPECT_EQ(FormatTraceDump(bytes, -3, L"Binary_Data:"), L"");
    EXPECT_EQ(FormatTraceDump(bytes, 4, L""), L"");
    EXPECT_EQ(FormatTraceDump(nullptr, 4, L"x:"), L"");
    // Nothing is written for a count of zero or less, an empty label or null bytes; the label is
    // escaped like other outside text.
    EXPECT_EQ(FormatTraceDump(bytes, 1, L"a\nb:"), L"a\\nb:40\n");
}

}  // namespace
}  // namespace zel
