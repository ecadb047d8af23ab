/*
 * Checks the support page helpers: the key names built from a driver name, and which support
 * addresses and key file paths are accepted before anything is opened. Each helper is a free
 * function called with plain strings, so the cases need no window or key store.
 */
#include "window/support_page_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zel::SupportKeyKind;

TEST(SupportPageText, KeyNamesStayUnderTheMakersKey) {
    EXPECT_EQ(zel::SupportKeyName(L"KAVRO ZJ5000 series", SupportKeyKind::kProblemSolver),
              std::wstring(L"software\\KAVRO\\KAVRO ZJ5000 series PSolver"));
    EXPECT_EQ(zel::SupportKeyName(L"KAVRO ZJ5000 series", SupportKeyKind::kSupportAddress),
              std::wstring(L"software\\KAVRO\\KAVRO ZJ5000 series TS_URL"));
    for (const std::wstring& driver : {std::wstring(), std::wstring(L"..\\..\\Microsoft"),
                                       std::wstring(L"a\nb"), std::wstring(300, L'x')}) {
        EXPECT_FALSE(zel::SupportKeyName(driver, SupportKeyKind::kProblemSolver)) << driver;
    }
}

TEST(SupportPageText, OnlyWebAddressesAreOpenedAsTheSupportAddress) {
    const struct {
        std::wstring url;
        bool usable;
    } cases[] = {
        {L"https://support.example.com/zj5000?lang=en", true},
        {L"HTTP://support.example.com", true},
        {L"", false},
        {L"GOKAVRO", false},
        {L"C:\\Windows\\System32\\calc.exe", false},
        {L"file:///C:/Windows/System32/calc.exe", false},
        {L"javascript:alert(1)", false},
        {L"https://", false},
        {L"https:///path", false},
        {L"https://example.com/a b", false},
        {L"https://example.com/\" --new-window", false},
        {L"https://example.com/\r\nx", false},
        {L"https://example.com/" + std::wstring(2048, L'a'), false},
        {L"https://e.com/" + std::wstring(2048 - 14, L'a'), true},
    };
    for (const auto& c : cases) EXPECT_EQ(zel::IsUsableSupportUrl(c.url), c.usable) << c.url;
}

TEST(SupportPageText, KeyFilesArePlainPathsThatFit) {
    const struct {
        std::wstring path;
        bool usable;
    } cases[] = {
        {L"C:\\Program Files\\KAVRO\\Solver\\index.htm", true},
        {L"", false},
        {L"C:\\*", false},
        {L"C:\\Windows\\?otepad.exe", false},
        {L"\"C:\\a.htm\" /x", false},
        {L"C:\\a\t.htm", false},
        {L"C:\\" + std::wstring(256, L'a'), true},
        {L"C:\\" + std::wstring(257, L'a'), false},
    };
    // 3 + 256 = 259 characters is accepted and 260 refused, so a path must stay under 260;
    // wildcards, quotes and tabs are refused at any length.
    for (const auto& c : cases) EXPECT_EQ(zel::IsUsableKeyFilePath(c.path), c.usable) << c.path;
}

}  // namespace
