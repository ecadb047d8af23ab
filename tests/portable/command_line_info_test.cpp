#include "foundation/command_line_info.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(OptionLines, OneLinePerOptionSetInTheFixedOrder) {
    CommandLineInfo info;
    info.printer = L"KAVRO ZJ5000 series";
    info.r = true;
    EXPECT_EQ(FormatOptionLines(info), L"/P \"KAVRO ZJ5000 series\"\n/R\n");

    CommandLineInfo many;
    many.td = true;
    many.model = L"ZJ5000";
    many.hwnd = 1234;
    many.spl = true;
    many.port = L"USB001";
    many.ppop = true;
    many.x = L"1";
    EXPECT_EQ(FormatOptionLines(many),
              L"/O \"USB001\"\n/M \"ZJ5000\"\n/HWND \"1234\"\n/SPL\n/PPOP\n/X \"1\"\n/TD\n");
    EXPECT_EQ(FormatOptionLines(CommandLineInfo{}), L"");
}

TEST(OptionLines, ALineLongerThan276CharactersSpoilsTheFile) {
    CommandLineInfo info;
    info.printer = std::wstring(270, L'p');  // "/P \"" + 270 + "\"\n" = 276: fits
    EXPECT_TRUE(FormatOptionLines(info).has_value());
    info.printer.push_back(L'p');
    EXPECT_EQ(FormatOptionLines(info), std::nullopt);
}

// The receiving program reads a value up to the next double quote and the whole file as one
// command line ending at its first zero: a value holding a quote, a line break or another
// control character could end early and add options of its own, so the file is refused.
TEST(OptionLines, AValueThatCouldAddOptionsRefusesTheFile) {
    const struct {
        std::wstring value;
        bool written;
    } cases[] = {
        {L"KAVRO ZJ5000 series", true},
        {L"\\\\server\\ZJ /R", true},
        {L"Printer \"A\"", false},
        {L"ZJ\" /R \"", false},
        {L"ZJ\n/R", false},
        {L"ZJ\r", false},
        {std::wstring(L"ZJ\0/R", 5), false},
        {L"ZJ\t5000", false},
        {L"ZJ\x1F", false},
        {L"Caf\x00E9 \x5370\x5237", true},
    };
    for (const auto& c : cases) {
        for (std::wstring CommandLineInfo::*field :
             {&CommandLineInfo::printer, &CommandLineInfo::driver, &CommandLineInfo::port,
              &CommandLineInfo::model, &CommandLineInfo::j, &CommandLineInfo::kvm,
              &CommandLineInfo::t, &CommandLineInfo::l, &CommandLineInfo::n, &CommandLineInfo::ic,
              &CommandLineInfo::cn, &CommandLineInfo::tc, &CommandLineInfo::x, &CommandLineInfo::ps,
              &CommandLineInfo::rp}) {
            CommandLineInfo info;
            info.r = true;
            info.*field = c.value;
            OptionFileRefusal refusal;
            const std::optional<std::wstring> text = FormatOptionLines(info, &refusal);
            EXPECT_EQ(text.has_value(), c.written) << c.value;
            if (text) {
                EXPECT_NE(text->find(L" \"" + c.value + L"\"\n"), std::wstring::npos);
                EXPECT_EQ(refusal.option, L"");
            } else {
                EXPECT_NE(refusal.option, L"") << "the refusal names the option";
                EXPECT_NE(refusal.reason, L"");
            }
        }
    }
    CommandLineInfo info;
    info.printer = L"ZJ";
    info.model = L"ZJ\"5000";
    OptionFileRefusal refusal;
    EXPECT_EQ(FormatOptionLines(info, &refusal), std::nullopt);
    EXPECT_EQ(refusal.option, L"M");
}

}  // namespace
}  // namespace zel
