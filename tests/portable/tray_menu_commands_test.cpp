/*
 * Checks the tray menu helpers: separator positions read from a list of numbers, telling ink
 * order, driver update and utility commands apart by program name, splitting command texts into
 * program and parameters, building driver program command lines, and the table of maintenance
 * functions a utility command calls. The splitters return their parts as structs, and
 * ParseUtilityCommand returns an empty optional for text it refuses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tray/maintenance_call_table.h"
#include "tray/menu_commands.h"
#include "tray/menu_description.h"

namespace zel {
namespace {

// Positions (from 1) of the items that get a separator in front of them, for `added` items.
std::vector<int> SeparatorPositions(const std::wstring& list, int added) {
    // Positions are asked about one by one in ascending order, from 1 up to the count of items
    // added.
    SeparatorPlan plan(list);
    std::vector<int> positions;
    for (int n = 1; n <= added; ++n) {
        if (plan.SeparatorBefore(n)) positions.push_back(n);
    }
    return positions;
}

TEST(TrayMenuSeparators, SeparatorsStandBeforeTheListedItemsActuallyAdded) {
    // Items 920, 921, 925 and 930: the second is 921, the fourth 930.
    struct Case {
        const wchar_t* list;
        int added;
        std::vector<int> expected;
    } cases[] = {
        {L"2,4", 4, {2, 4}},
        {L"2,4", 3, {2}},
        {L" 1 , 3 ", 3, {1, 3}},
        {L"", 5, {}},
        {L"2,x,4", 4, {2, 4}},
        // Not ascending: the list stops where a number can no longer come.
        {L"3,2,4", 4, {3}},
        {L"2,2", 3, {2}},
    };
    // Numbers are trimmed of blanks and non-numbers skipped, but once a number is not above the
    // one before, the list ends: 3,2,4 keeps only 3 and 2,2 keeps one 2. Positions beyond the
    // items added are never reported.
    for (const Case& c : cases) {
        EXPECT_EQ(SeparatorPositions(c.list, c.added), c.expected) << c.list;
    }
}

TEST(TrayMenuSeparators, OnlyTheFirst79NumbersCount) {
    std::wstring list;
    for (int n = 1; n <= 85; ++n) list += std::to_wstring(n) + L",";
    // 85 numbers are written but only the first 79 are kept.
    EXPECT_EQ(SeparatorPlan(list).Numbers().size(), 79u);
}

TEST(TrayMenuDescription, InkOrderItemNamesTheDepExeProgramAndTheWordMenu) {
    // Both are needed: the command's file name, compared in any case with the upper-cased name
    // given, and a menu option; an empty name matches nothing.
    EXPECT_TRUE(IsInkOrderCommand(L"C:\\Drv\\zlorder.exe /menu", L"ZLORDER.EXE"));
    EXPECT_FALSE(IsInkOrderCommand(L"C:\\Drv\\zlorder.exe /shop", L"ZLORDER.EXE"));
    EXPECT_FALSE(IsInkOrderCommand(L"C:\\Drv\\other.exe MENU", L"ZLORDER.EXE"));
    EXPECT_FALSE(IsInkOrderCommand(L"C:\\Drv\\other.exe MENU", L""));
    EXPECT_EQ(FileNamePart(L"C:\\Drv\\ZlOrder.exe"), L"ZlOrder.exe");
}

TEST(TrayMenuDescription, DriverUpdateNameGivesTheProgramAndItsFolder) {
    // The name is split at its last backslash: the file name upper-cased, and the folder with its
    // trailing backslash, ready to fill the %s of a driver update command.
    const DriverUpdateProgram program = SplitDriverUpdateName(L"C:\\Up Date\\zlupd.exe");
    EXPECT_EQ(program.upperName, L"ZLUPD.EXE");
    EXPECT_EQ(program.folder, L"C:\\Up Date\\");
    EXPECT_TRUE(IsDriverUpdateCommand(L"%szlupd.exe /auto", program.upperName));
    EXPECT_FALSE(IsDriverUpdateCommand(L"%szlupd.exe /auto", L""));
}

TEST(TrayMenuCommands, ShellCommandsSplitAtTheBarElseAtTheFirstSlash) {
    struct Case {
        const wchar_t* text;
        const wchar_t* program;
        const wchar_t* parameters;
    } cases[] = {
        {L"prog|a b", L"prog", L"a b"},
        {L" C:\\My Tools\\prog.exe | /a /b ", L"C:\\My Tools\\prog.exe", L"/a /b"},
        {L"C:\\My Tools\\prog.exe /a /b", L"C:\\My Tools\\prog.exe", L"/a /b"},
        {L"http://example.invalid/x", L"http:", L"//example.invalid/x"},
        {L"notepad.exe", L"notepad.exe", L""},
        {L"\"C:\\A|B\\prog.exe\"|x", L"C:\\A|B\\prog.exe", L"x"},
        {L"\"C:\\A B\\prog.exe\" /x", L"C:\\A B\\prog.exe", L"/x"},
    };
    // A bar wins over a slash and both sides are trimmed; without a bar the first slash splits, so
    // a web address loses its slashes to the parameters, and a quoted program may hold a bar or
    // blanks.
    for (const Case& c : cases) {
        const ProgramAndParameters split = SplitShellCommand(c.text);
        EXPECT_EQ(split.program, c.program) << c.text;
        EXPECT_EQ(split.parameters, c.parameters) << c.text;
    }
}

TEST(TrayMenuCommands, DriverUpdateFillsTheFolderThenSplitsAtTheFirstSlash) {
    const ProgramAndParameters split =
        SplitDriverUpdateCommand(L"%szlupd.exe /run /dir=%s", L"C:\\Up Date\\");
    EXPECT_EQ(split.program, L"C:\\Up Date\\zlupd.exe");
    EXPECT_EQ(split.parameters, L"/run /dir=C:\\Up Date\\");
    // A folder is text, never a format: "%d" in it stays as it is.
    EXPECT_EQ(SplitDriverUpdateCommand(L"%sx.exe", L"C:\\100%d\\").program, L"C:\\100%d\\x.exe");
}

TEST(TrayMenuCommands, DriverProgramsKeepPathsWithBlanksWhole) {
    struct Case {
        const wchar_t* text;
        const wchar_t* program;
        const wchar_t* options;
    } cases[] = {
        {L"C:\\Drv\\tool.exe /a /b", L"C:\\Drv\\tool.exe", L"/a /b"},
        {L"C:\\Drv\\tool.exe", L"C:\\Drv\\tool.exe", L""},
        {L"\"C:\\Program Files\\Drv\\tool.exe\" /a", L"C:\\Program Files\\Drv\\tool.exe", L"/a"},
        {L"\"C:\\Program Files\\Drv\\tool.exe\"", L"C:\\Program Files\\Drv\\tool.exe", L""},
        {L"C:\\Program Files\\Drv\\tool.exe /a", L"C:\\Program Files\\Drv\\tool.exe", L"/a"},
        {L"C:\\Drv\\tool /a", L"C:\\Drv\\tool", L"/a"},
    };
    // An unquoted path with blanks is still kept whole up to its options, and hasOptions is true
    // just when options are left.
    for (const Case& c : cases) {
        const DriverProgramCommand split = SplitDriverProgramCommand(c.text);
        EXPECT_EQ(split.program, c.program) << c.text;
        EXPECT_EQ(split.options, c.options) << c.text;
        EXPECT_EQ(split.hasOptions, *c.options != L'\0') << c.text;
    }
}

TEST(TrayMenuCommands, DriverProgramCommandLinesQuoteTheProgram) {
    // ProgramWithParameterFile quotes both the program and the file after /FU;
    // DriverProgramParameterText puts the options first, then /P, /M, /D and /O, one per line with
    // quoted values.
    EXPECT_EQ(ProgramWithParameterFile(L"C:\\Program Files\\t.exe", L"C:\\Temp\\ZL_1.tmp"),
              L"\"C:\\Program Files\\t.exe\" /FU \"C:\\Temp\\ZL_1.tmp\"");
    EXPECT_EQ(QuotedProgram(L"C:\\Program Files\\t.exe"), L"\"C:\\Program Files\\t.exe\"");
    EXPECT_EQ(DriverProgramParameterText(L"/a", L"P1", L"M1", L"D1", L"USB001"),
              L"/a\n/P \"P1\"\n/M \"M1\"\n/D \"D1\"\n/O \"USB001\"");
}

TEST(TrayMenuCommands, UtilityCommandsNameTheLibraryAndTheFunction) {
    struct Case {
        std::wstring text;
        bool parsed;
        const wchar_t* library;
        int number;
    } cases[] = {
        {L"C:\\Drv\\ZJMAINT.DLL /U2", true, L"C:\\Drv\\ZJMAINT.DLL", 2},
        {L"C:\\Drv\\ZJMAINT.DLL /U11 extra", true, L"C:\\Drv\\ZJMAINT.DLL", 11},
        {L"\"C:\\Program Files\\ZJMAINT.DLL\" /U5", true, L"C:\\Program Files\\ZJMAINT.DLL", 5},
        {L"C:\\Drv\\ZJMAINT.DLL /U", true, L"C:\\Drv\\ZJMAINT.DLL", 0},
        {L"C:\\Drv\\ZJMAINT.DLL /X2", false, L"", 0},
        {L" /U2", false, L"", 0},
        {std::wstring(259, L'a') + L" /U1", true, nullptr, 1},
        {std::wstring(260, L'a') + L" /U1", false, L"", 0},
    };
    // The library path may be quoted and must be 259 characters or fewer; /U with no digits gives
    // function 0, text after the number is ignored, and a missing library or another option letter
    // is refused.
    for (const Case& c : cases) {
        const auto command = ParseUtilityCommand(c.text);
        ASSERT_EQ(command.has_value(), c.parsed) << c.text.size();
        if (!command) continue;
        if (c.library) {
            EXPECT_EQ(command->libraryPath, c.library);
        }
        EXPECT_EQ(command->functionNumber, c.number);
    }
    // The library's file name is compared in any case with the upper-cased name given; an empty
    // name matches nothing.
    EXPECT_TRUE(IsUtilityCommand(L"C:\\Drv\\zjmaint.dll /U2", L"ZJMAINT.DLL"));
    EXPECT_FALSE(IsUtilityCommand(L"C:\\Drv\\zjmaint.dll /U2", L""));
}

TEST(TrayMaintenanceTable, CalledFunctionsAndTheSemaphoreName) {
    // Functions are found by number; 0 and 14 find none, and a function found may have no log
    // name.
    EXPECT_STREQ(FindMaintenanceFunction(2)->exportName, L"UtCleanHeadW");
    EXPECT_STREQ(FindMaintenanceFunction(11)->logName, "pfAutoCleanHeadW");
    EXPECT_EQ(FindMaintenanceFunction(5)->logName, nullptr);
    EXPECT_STREQ(FindMaintenanceFunction(13)->exportName, L"WndMaintenanceTankReplacementW");
    EXPECT_EQ(FindMaintenanceFunction(0), nullptr);
    EXPECT_EQ(FindMaintenanceFunction(14), nullptr);
    // The printer name follows the fixed prefix with each backslash turned into a forward slash.
    EXPECT_EQ(UtilitySemaphoreName(L"\\\\server\\Printer 1"),
              L"ZEL_UtyCall_OBJ_//server/Printer 1");
}

}  // namespace
}  // namespace zel
