// The bidirectional library's generation, the request router's value names and the setup
// program's command line.
#include <gtest/gtest.h>

#include "comm/bid_generation.h"
#include "prefs/bdapi_setup_command.h"

namespace {

TEST(BidiGeneration, FollowsTheVersionNumberElseTheLibraryFileName) {
    struct Case {
        int32_t version;
        const wchar_t* file;
        int generation;
    };
    // A positive version decides alone in these cases (7 gives 4 whatever the file). A zero or
    // negative version looks in the file name, where the name may appear anywhere in the text.
    // "BDAPI4" wins over "BDAPI3" in the same text, and no match gives 1.
    const Case cases[] = {
        {1, L"BDAPI4.DLL", 1},
        {2, L"", 2},
        {3, L"BDAPI.DLL", 3},
        {4, L"", 4},
        {7, L"BDAPI2.DLL", 4},
        {0, L"", 1},
        {0, L"BDAPI.DLL", 1},
        {0, L"BDAPI2.DLL", 2},
        {0, L"BDAPI3.DLL", 3},
        {0, L"BDAPI4.DLL", 4},
        {0, L"C:\\x\\BDAPI4.DLL", 4},
        // The search is case-sensitive: the fourth generation's file in lower case is not found.
        {0, L"bdapi4.dll", 1},
        {0, L"BDAPI3BDAPI4", 4},
        {0, L"BDAPI23.DLL", 2},
        {-1, L"BDAPI3.DLL", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zel::JudgeBidiGeneration(c.version, c.file), c.generation)
            << c.version << " " << testing::PrintToString(std::wstring(c.file));
    }
}

TEST(BidiGeneration, RouterValuesAreBdpAndTwoDigitsReadingShare) {
    // A valid name is BDP plus exactly two ASCII digits, with the letters compared without case;
    // Arabic-Indic digits are refused. Share needs a valid name and the value SHARE in any case.
    for (const wchar_t* name : {L"BDP00", L"BDP42", L"bdp99", L"Bdp07"}) {
        EXPECT_TRUE(zel::IsBdpRouterValueName(name)) << testing::PrintToString(std::wstring(name));
    }
    for (const wchar_t* name :
         {L"BDP1", L"BDP001", L"BDPX1", L"BDP1X", L"XBDP01", L"", L"BDP", L"BDP\x0661\x0662"}) {
        EXPECT_FALSE(zel::IsBdpRouterValueName(name)) << testing::PrintToString(std::wstring(name));
    }
    EXPECT_TRUE(zel::IsShareRouterValue(L"BDP01", L"SHARE"));
    EXPECT_TRUE(zel::IsShareRouterValue(L"BDP01", L"share"));
    EXPECT_FALSE(zel::IsShareRouterValue(L"BDP01", L"SHARED"));
    EXPECT_FALSE(zel::IsShareRouterValue(L"BDP01", L"LOCAL"));
    EXPECT_FALSE(zel::IsShareRouterValue(L"BDP1", L"SHARE"));
}

TEST(BdApiSetupCommand, QuotesTheProgramAndNamesWindowMessageAndMode) {
    // The program path is the folder plus bdapiset.exe, joined by one backslash whether or not the
    // folder already ends in one.
    const auto path = zel::BdApiSetupProgramPath(L"C:\\Program Files\\KAVRO\\BDAPI");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, L"C:\\Program Files\\KAVRO\\BDAPI\\bdapiset.exe");
    EXPECT_EQ(zel::BdApiSetupProgramPath(L"C:\\BDAPI\\").value_or(L""), L"C:\\BDAPI\\bdapiset.exe");

    // The window value is written in lower-case hex without padding, over the full 64 bits; mode 1
    // gives /Agt=On and mode 0 gives /Agt=Off. The two spaces before /Agt are part of the expected
    // text.
    EXPECT_EQ(zel::BdApiSetupCommandLine(*path, 0x1A2B0, 1).value_or(L""),
              L"\"C:\\Program Files\\KAVRO\\BDAPI\\bdapiset.exe\" /Act=Ch /BDP=A:NC "
              L"/Ret=WM:1a2b0;40a  /Agt=On");
    EXPECT_EQ(zel::BdApiSetupCommandLine(*path, 0, 0).value_or(L""),
              L"\"C:\\Program Files\\KAVRO\\BDAPI\\bdapiset.exe\" /Act=Ch /BDP=A:NC "
              L"/Ret=WM:0;40a  /Agt=Off");
    EXPECT_NE(zel::BdApiSetupCommandLine(*path, 0xFFFFFFFF00000001ull, 1)
                  .value_or(L"")
                  .find(L" /Ret=WM:ffffffff00000001;40a "),
              std::wstring::npos);
}

TEST(BdApiSetupCommand, RefusesWhatCannotBeStartedWhole) {
    // The refusals are an empty folder, a path reaching 260 characters, a mode other than 0 or 1,
    // a quote inside the path, and an empty path.
    EXPECT_FALSE(zel::BdApiSetupProgramPath(L""));
    // 259 characters with the terminator's place fit, 260 do not.
    const std::wstring folder246(246, L'a');
    EXPECT_TRUE(zel::BdApiSetupProgramPath(folder246));  // 246 + 1 + 12 = 259
    // One more character makes the path 260 characters long, which is refused.
    EXPECT_FALSE(zel::BdApiSetupProgramPath(folder246 + L"b"));
    EXPECT_FALSE(zel::BdApiSetupCommandLine(L"C:\\a\\bdapiset.exe", 0, 2));
    EXPECT_FALSE(zel::BdApiSetupCommandLine(L"C:\\a\"b\\bdapiset.exe", 0, 1));
    EXPECT_FALSE(zel::BdApiSetupCommandLine(L"", 0, 1));
}

}  // namespace
