/*
 * Checks the rules used when asking the URL library for an address. These cover the category taken
 * from a code's low byte and the exact marker that sends a request to the library. They also cover
 * how far a length claimed by the library is believed, the two-call size protocol for copying a
 * link into a caller's buffer, the text handed over for buying ink, and which library file names
 * pass. Each rule is a free function checked on its own, and no state passes between the tests.
 */
#include "inksupply/online_link_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace zel {
namespace {

TEST(OnlineLinkRules, OnlyTheLowByteNamesTheCategoryAndOnlyTheExactMarkerRedirects) {
    // Only the low byte 0x06 decides. The 0x12 above it is ignored, like the 0xFFFFFF above 0x0B
    // on the next line.
    EXPECT_EQ(LinkCategoryOf(0x1206), GE_CT_ELINK);
    EXPECT_EQ(LinkCategoryOf(0xFFFFFF0B), GE_CT_SINTRO);
    EXPECT_TRUE(IsUrlLibraryMarker(L"GOKAVRO"));
    for (const wchar_t* address : {L"gokavro", L"GOKAVRO ", L"GOKAVRO/", L" GOKAVRO", L""}) {
        EXPECT_FALSE(IsUrlLibraryMarker(address)) << address;
    }
}

// The library's claimed length is a ceiling, never a promise: reading stops at its terminator.
TEST(OnlineLinkRules, TheLibrarysLengthIsBelievedOnlyUpToItsText) {
    const wchar_t text[] = L"https://a.invalid/x";
    const size_t real = std::wcslen(text);
    struct Case {
        long claimed;
        size_t most;
        size_t believed;
    } cases[] = {
        {static_cast<long>(real), kMostLinkChars, real},
        {static_cast<long>(real) + 4096, kMostLinkChars, real},  // claims beyond its text
        {5, kMostLinkChars, 5},                                  // claims less: cut there
        {static_cast<long>(real), 8, 8},                         // longer than we take
        {0, kMostLinkChars, 0},
        {-1, kMostLinkChars, 0},
    };
    // The believed length is the least of three values: the claim, the characters before the
    // terminator, and the cap. A claim of 0 or less gives 0. For example, a claim of 4115 gives
    // 19, and a claim of 19 under a cap of 8 gives 8.
    for (const Case& c : cases) {
        EXPECT_EQ(BelievedAnswerLength(text, c.claimed, c.most), c.believed) << c.claimed;
    }
    EXPECT_EQ(BelievedAnswerLength(nullptr, 10, kMostLinkChars), 0u);
}

TEST(OnlineLinkRules, TheSizeProtocolCopiesOnlyWhatTheBufferHolds) {
    const std::wstring url = L"https://a.invalid";
    const unsigned long needed = static_cast<unsigned long>((url.size() + 1) * sizeof(wchar_t));

    unsigned long size = 0;
    EXPECT_EQ(CopyLinkOut(url, &size, nullptr), kLinkBufferTooSmall);
    EXPECT_EQ(size, needed);

    wchar_t buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    size = needed - 1;  // one byte short: the terminator would not fit
    // A short buffer is refused whole: size is set back to the bytes needed, and the buffer keeps
    // its '#' fill.
    EXPECT_EQ(CopyLinkOut(url, &size, buffer), kLinkBufferTooSmall);
    EXPECT_EQ(size, needed);
    EXPECT_EQ(buffer[0], L'#') << "nothing copied";

    size = needed;
    EXPECT_EQ(CopyLinkOut(url, &size, buffer), kLinkCopied);
    EXPECT_EQ(std::wstring(buffer), url);
    EXPECT_EQ(buffer[url.size() + 1], L'#') << "nothing written past the terminator";
    EXPECT_EQ(size, needed);
}

TEST(OnlineLinkRules, BuyInkHandsTheLibraryTheLevelsWithoutTheirAmpersand) {
    // One leading ampersand is dropped from the levels. The second text is appended as given, so
    // its own ampersand acts as the joiner.
    EXPECT_EQ(BuyInkLibraryText(L"&ink=1,2", L"&x=1"), L"ink=1,2&x=1");
    EXPECT_EQ(BuyInkLibraryText(L"", L"x=1"), L"x=1");
    EXPECT_EQ(BuyInkLibraryText(L"ink=1", L""), L"ink=1");
}

TEST(OnlineLinkRules, TheLibraryNameMustStayInTheDataFilesFolder) {
    EXPECT_TRUE(IsPlainLibraryFileName(L"ZLURL.DLL"));
    for (const wchar_t* name : {L"", L"..", L"..\\ZLURL.DLL", L"C:ZLURL.DLL", L"sub/ZLURL.DLL",
                                L"\\\\server\\share\\ZLURL.DLL", L"ZL*.DLL"}) {
        EXPECT_FALSE(IsPlainLibraryFileName(name)) << name;
    }
}

}  // namespace
}  // namespace zel
