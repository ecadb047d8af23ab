#include "foundation/trace_text.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(TraceText, PrefixCarriesIdsTimeAndIndentation) {
    // 3 minutes, 7 seconds and 42 ms after start, two scopes open.
    EXPECT_EQ(FormatTracePrefix(0x1A, 0x2B3C, 3 * 60000 + 7 * 1000 + 42, 2),
              L"001A;2B3C;    3:07.042;     ");
    // The tick count wraps after about 49.7 days; the minutes field stays five wide.
    EXPECT_EQ(FormatTracePrefix(0x12345, 1, 0xFFFFFFFFu, 0), L"12345;0001;71582:47.295; ");
}

TEST(TraceText, DumpIsLabelThenSpacedUpperCaseHex) {
    const unsigned char bytes[] = {0x40, 0x0d, 0xab, 0x00};
    EXPECT_EQ(FormatTraceDump(bytes, 4, L"Binary_Data:"), L"Binary_Data:40 0D AB 00\n");
    EXPECT_EQ(FormatTraceDump(bytes, 0, L"Binary_Data:"), L"");
    EXPECT_EQ(FormatTraceDump(bytes, -3, L"Binary_Data:"), L"");
    EXPECT_EQ(FormatTraceDump(bytes, 4, L""), L"");
    EXPECT_EQ(FormatTraceDump(nullptr, 4, L"x:"), L"");
}

}  // namespace
}  // namespace zel
