// The printer part of a "printer,port" name and the texts the tray icon entry hands on.
#include <gtest/gtest.h>

#include "prefs/printer_name_split.h"
#include "prefs/tray_entry_texts.h"

namespace {

TEST(SplitPrinterFriendlyName, KeepsThePartBeforeTheFirstComma) {
    const struct {
        const wchar_t* name;
        const wchar_t* printer;
    } cases[] = {
        {L"KAVRO ZJ5000 series", L"KAVRO ZJ5000 series"},
        {L"KAVRO ZJ5000 series,USB001", L"KAVRO ZJ5000 series"},
        {L"KAVRO ZJ5000 series, USB001", L"KAVRO ZJ5000 series"},
        {L"KAVRO ZJ5000 series ,USB001", L"KAVRO ZJ5000 series"},
        {L"KAVRO ZJ5000 series  ,USB001", L"KAVRO ZJ5000 series "},  // one character only
        {L"KAVRO ZJ5000 series\t,USB001", L"KAVRO ZJ5000 series"},
        {L"KAVRO ZJ5000 series\n", L"KAVRO ZJ5000 series"},
        {L"a,b,c", L"a"},
        {L",USB001", L""},
        {L"", L""},
        {L" ", L""},
        {L"\\\\server\\KAVRO ZJ5000 series,IP_1", L"\\\\server\\KAVRO ZJ5000 series"},
    };
    // Only the text before the first comma is kept, and then a single trailing blank, tab or line
    // feed is dropped; a second blank survives, as the two-blank case shows.
    for (const auto& c : cases) {
        EXPECT_EQ(zel::SplitPrinterFriendlyName(c.name), c.printer) << "name: " << c.name;
    }
}

TEST(TrayEntryTexts, RunDataNamesItsParameterFile) {
    const std::wstring data =
        zel::RunEntryData(L"C:\\Program Files\\KAVRO\\ZLICON.EXE", L"C:\\Temp\\ZL_1A.tmp");
    // The run data quotes the program and the parameter file and ends in /EF "HKCU";
    // ParameterFileOfRunData takes the quoted path after /FU back out.
    EXPECT_EQ(data,
              L"\"C:\\Program Files\\KAVRO\\ZLICON.EXE\" /FU \"C:\\Temp\\ZL_1A.tmp\" /EF "
              L"\"HKCU\"");
    EXPECT_EQ(zel::ParameterFileOfRunData(data), L"C:\\Temp\\ZL_1A.tmp");
    // Without /FU, or with the file path's closing quote missing, no file is named and the result
    // is empty.
    EXPECT_EQ(zel::ParameterFileOfRunData(L"\"C:\\x.exe\" /P3 \"abc\""), L"");
    EXPECT_EQ(zel::ParameterFileOfRunData(L"\"C:\\x.exe\" /FU \"C:\\cut"), L"")
        << "data cut inside the file path names no file";
    EXPECT_EQ(zel::ParameterFileOfRunData(L""), L"");
}

TEST(TrayEntryTexts, ParameterTextsGiveLengthsWhereTheReaderNeedsThem) {
    // Lengths count the characters between the quotes, so a "b" gives /P5 and its inner quotes
    // pass unescaped; /M carries a length in the execute text but not in the icon entry text or
    // the command line.
    EXPECT_EQ(zel::IconEntryParameterText(L"a \"b\"", L"USB001", L"ZJ5000"),
              L"/P5 \"a \"b\"\"\n/O6 \"USB001\"\n/M \"ZJ5000\"");
    EXPECT_EQ(zel::ExecuteIconParameterText(L"KAVRO ZJ5000 series", L"ZJ5000", true),
              L"/P19 \"KAVRO ZJ5000 series\"\n/M6 \"ZJ5000\"\n/I\n");
    // A false last argument adds /R before /I; the execute text ends in a line feed, the icon
    // entry text does not.
    EXPECT_EQ(zel::ExecuteIconParameterText(L"P", L"M", false), L"/P1 \"P\"\n/M1 \"M\"\n/R\n/I\n");
    EXPECT_EQ(
        zel::TrayProgramCommandLine(L"C:\\a b\\ZLICON.EXE", L"p\"q", L"USB001", L"ZJ5000", true),
        L"\"C:\\a b\\ZLICON.EXE\" /P3 \"p\"q\" /O6 \"USB001\" /M \"ZJ5000\"");
    // An empty port still gets /O0 and an empty pair of quotes.
    EXPECT_EQ(zel::TrayProgramCommandLine(L"C:\\t.exe", L"p", L"", L"m", false),
              L"\"C:\\t.exe\" /P1 \"p\" /O0 \"\" /M \"m\" /R");
}

}  // namespace
