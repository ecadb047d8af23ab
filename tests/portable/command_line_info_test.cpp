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

}  // namespace
}  // namespace zel
