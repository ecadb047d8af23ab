/*
 * Checks that ParsePositiveDecimal accepts only an unsigned run of ASCII digits whose value is at
 * least 1 and no more than a largest value, which defaults to 2147483647. Leading zeros are
 * allowed, but signs, spaces, separators, hex and exponent forms, zero and other scripts' digits
 * give no number.
 */
#include "foundation/decimal_number.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// "007" still parses to 7, but "000" is zero and so fails like "0".
TEST(PositiveDecimal, OnlyPlainDigitsOfAPositiveNumber) {
    const struct {
        const wchar_t* text;
        std::optional<int> number;
    } cases[] = {
        {L"30", 30},
        {L"5", 5},
        {L"007", 7},
        {L"2147483647", 2147483647},
        {L"2147483648", std::nullopt},
        {L"99999999999999999999", std::nullopt},
        {L"0", std::nullopt},
        {L"000", std::nullopt},
        {L"", std::nullopt},
        {L"-5", std::nullopt},
        {L"+5", std::nullopt},
        {L"7x", std::nullopt},
        {L" 30", std::nullopt},
        {L"30 ", std::nullopt},
        {L"30,60", std::nullopt},
        {L"0x10", std::nullopt},
        {L"1e3", std::nullopt},
        {L"\x0663", std::nullopt},  // a digit of another script
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePositiveDecimal(c.text), c.number) << c.text;
}

// The given largest value is inclusive: the number equal to it parses, and the next one up gives
// no number.
TEST(PositiveDecimal, StaysWithinTheGivenLargest) {
    EXPECT_EQ(ParsePositiveDecimal(L"715827882", 715827882), 715827882);
    EXPECT_EQ(ParsePositiveDecimal(L"715827883", 715827882), std::nullopt);
}

}  // namespace
}  // namespace zel
