/*
 * Checks InstallDataTables.Load, which reads the [install] section of install data text. REGPATH
 * lines give an id and a HKEY_LOCAL_MACHINE key, and REGENTER lines put a number or a text value
 * under an id, optionally limited by platform conditions checked against the InstallEnvironment.
 * FindNumber and FindText then look values up by the key path without its root and by name, both
 * without regard to case. Paths and Values expose what was kept, and SplitInstallFields, the comma
 * splitter, is checked on its own.
 */
#include "foundation/install_data_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace zel {
namespace {

// This is File's REGPATH key with the HKEY_LOCAL_MACHINE root taken off, which is the form lookups
// take.
constexpr char kDriverKey[] = "Software\\KAVRO\\ZEL3\\Driver\\ZJ";

// Defaults to a 64-bit NT 6.1 platform with both folders set; the condition table varies the
// version and the build.
InstallEnvironment Environment(unsigned major = 6, unsigned minor = 1, bool build64 = true) {
    InstallEnvironment environment;
    environment.driverDir = "C:\\drivers\\x64\\3";
    environment.systemDir = "C:\\windows\\system32";
    environment.platform.ntFamily = true;
    environment.platform.major = major;
    environment.platform.minor = minor;
    environment.platform.build64 = build64;
    return environment;
}

// Puts the entries after a REGPATH D line whose spaces around = and the commas, and whose trailing
// ; comment, must all be ignored. The header ends its lines with CRLF and the entries end theirs
// with LF.
std::string File(const std::string& entries) {
    return "[Version]\r\nSignature=\"$Windows NT$\"\r\n\r\n[install]\r\n"
           "REGPATH = D , \"HKEY_LOCAL_MACHINE\\Software\\KAVRO\\ZEL3\\Driver\\ZJ\"  ; "
           "comment\r\n" +
           entries;
}

TEST(InstallDataParser, ReadsTextAndNumberEntriesByTheirKind) {
    InstallDataTables tables;
    ASSERT_TRUE(tables.Load(File("REGENTER=D,\"Count\",10\n"
                                 "REGENTER=D,\"Mask\",0x1F\n"
                                 "REGENTER=D,\"Minus\",-1\n"
                                 "REGENTER=D,\"Name\",\"ZJ 5000\"\n"),
                            Environment()));
    // Names match without regard to case. A number is not found as text, nor text as a number, and
    // 0x1F reads as 31.
    EXPECT_EQ(tables.FindNumber(kDriverKey, "count"), 10);
    EXPECT_EQ(tables.FindText(kDriverKey, "Count"), std::nullopt);
    EXPECT_EQ(tables.FindNumber(kDriverKey, "Mask"), 31);
    EXPECT_EQ(tables.FindNumber(kDriverKey, "Minus"), -1);
    EXPECT_EQ(tables.FindText("software\\kavro\\zel3\\driver\\zj", "NAME"), "ZJ 5000");
    EXPECT_EQ(tables.FindNumber(kDriverKey, "Name"), std::nullopt);
    EXPECT_EQ(tables.FindText("Software\\Other", "Name"), std::nullopt);
}

TEST(InstallDataParser, LaterLineWinsOnlyWhenTheLinesFollowEachOther) {
    InstallDataTables tables;
    ASSERT_TRUE(tables.Load(File("REGENTER=D,\"A\",\"first\"\n"
                                 "REGENTER=D,\"A\",\"second\"\n"
                                 "REGENTER=D,\"B\",\"first\"\n"
                                 "REGENTER=D,\"Other\",1\n"
                                 "REGENTER=D,\"B\",\"second\"\n"),
                            Environment()));
    // A repeat directly after its line replaces it. With another line in between, B keeps its
    // first value.
    EXPECT_EQ(tables.FindText(kDriverKey, "A"), "second");
    EXPECT_EQ(tables.FindText(kDriverKey, "B"), "first");
}

TEST(InstallDataParser, FolderWordsExpandToTheDriverAndSystemFolders) {
    InstallDataTables tables;
    ASSERT_TRUE(tables.Load(File("REGENTER=D,\"Dir\",DRIVERDIR\n"
                                 "REGENTER=D,\"Sys\",systemdir\n"
                                 "REGENTER=D,\"File\",DRIVERDIR+\"\\sub\\file.dll\"\n"
                                 "REGENTER=D,\"SysFile\",SYSTEMDIR + \" \\x.dll \"\n"
                                 "REGENTER=D,\"NoPlus\",DRIVERDIR\"\\x\"\n"),
                            Environment()));
    // DRIVERDIR and SYSTEMDIR are recognised in any case and joined to quoted text with +. Spaces
    // around the quoted part are trimmed, and without a + the entry is dropped.
    EXPECT_EQ(tables.FindText(kDriverKey, "Dir"), "C:\\drivers\\x64\\3");
    EXPECT_EQ(tables.FindText(kDriverKey, "Sys"), "C:\\windows\\system32");
    EXPECT_EQ(tables.FindText(kDriverKey, "File"), "C:\\drivers\\x64\\3\\sub\\file.dll");
    EXPECT_EQ(tables.FindText(kDriverKey, "SysFile"), "C:\\windows\\system32\\x.dll");
    EXPECT_EQ(tables.FindText(kDriverKey, "NoPlus"), std::nullopt);
}

struct ConditionCase {
    const char* conditions;
    unsigned major, minor;
    bool build64;
    bool applies;
};

class InstallDataConditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(InstallDataConditions, EntryAppliesWhenOneConditionHolds) {
    const ConditionCase& c = GetParam();
    InstallDataTables tables;
    // The Always entry keeps Load from failing when V's conditions drop it, since Load fails once
    // no value is kept.
    ASSERT_TRUE(tables.Load(
        File("REGENTER=D,\"Always\",1\nREGENTER=D,\"V\",7," + std::string(c.conditions) + "\n"),
        Environment(c.major, c.minor, c.build64)));
    EXPECT_EQ(tables.FindNumber(kDriverKey, "V").has_value(), c.applies) << c.conditions;
}

// Conditions form a comma list and one match is enough. WINNT40 holds on 4.0, WIN2KLATER holds
// from 5.1 on but not on 5.0, and win2000 holds on 5.0 whatever the case. WIN9X fails on NT, ALL
// holds even on 32-bit 4.0, BUILD64 and BUILD32 follow build64, and an unknown word never holds.
INSTANTIATE_TEST_SUITE_P(Table, InstallDataConditions,
                         ::testing::Values(ConditionCase{"WINNT40,WIN2KLATER", 5, 1, true, true},
                                           ConditionCase{"WINNT40,WIN2KLATER", 5, 0, true, false},
                                           ConditionCase{"WINNT40,WIN2KLATER", 4, 0, true, true},
                                           ConditionCase{"WINNT40,WIN2KLATER", 6, 0, true, true},
                                           ConditionCase{"win2000", 5, 0, true, true},
                                           ConditionCase{"WIN9X", 6, 1, true, false},
                                           ConditionCase{"WINNT", 6, 1, true, true},
                                           ConditionCase{"ALL", 4, 0, false, true},
                                           ConditionCase{"BUILD64", 6, 1, true, true},
                                           ConditionCase{"BUILD64", 6, 1, false, false},
                                           ConditionCase{"BUILD32", 6, 1, false, true},
                                           ConditionCase{"SOMEDAY", 6, 1, true, false}));

// Lines after any other section header are ignored, including the REGPATH E line there, so one
// path remains.
TEST(InstallDataParser, OnlyTheInstallSectionCounts) {
    InstallDataTables tables;
    ASSERT_TRUE(tables.Load(File("REGENTER=D,\"Inside\",1\n"
                                 "[Strings]\n"
                                 "REGENTER=D,\"Outside\",2\n"
                                 "REGPATH=E,\"HKEY_LOCAL_MACHINE\\Software\\E\"\n"),
                            Environment()));
    EXPECT_EQ(tables.FindNumber(kDriverKey, "Inside"), 1);
    EXPECT_EQ(tables.FindNumber(kDriverKey, "Outside"), std::nullopt);
    EXPECT_EQ(tables.Paths().size(), 1u);
}

TEST(InstallDataParser, DropsEntriesItCannotUse) {
    InstallDataTables tables;
    // These are dropped in turn: a path without an id, a path under HKEY_CURRENT_USER, an empty
    // name, an entry without an id, empty text, a number with trailing letters and an entry
    // without a value. Only Kept stays.
    ASSERT_TRUE(tables.Load(File("REGPATH=,\"HKEY_LOCAL_MACHINE\\Software\\NoId\"\n"
                                 "REGPATH=X,\"HKEY_CURRENT_USER\\Software\\WrongRoot\"\n"
                                 "REGENTER=D,\"\",1\n"
                                 "REGENTER=,\"NoId\",1\n"
                                 "REGENTER=D,\"Empty\",\"\"\n"
                                 "REGENTER=D,\"Garbage\",12abc\n"
                                 "REGENTER=D,\"Kept\",1\n"
                                 "REGENTER=D,\"Short\"\n"),
                            Environment()));
    EXPECT_EQ(tables.Paths().size(), 1u);
    ASSERT_EQ(tables.Values().size(), 1u);
    EXPECT_EQ(tables.Values()[0].name, "Kept");
}

TEST(InstallDataParser, LoadFailsWithoutPathsValuesOrDriverFolder) {
    InstallDataTables tables;
    // Load fails on empty text, with no REGPATH, with no REGENTER, when every value's condition
    // fails, and with no driver folder. The last failure leaves both tables empty.
    EXPECT_FALSE(tables.Load("", Environment()));
    EXPECT_FALSE(tables.Load("[Install]\nREGENTER=D,\"A\",1\n", Environment()));
    EXPECT_FALSE(tables.Load(File(""), Environment()));
    EXPECT_FALSE(tables.Load(File("REGENTER=D,\"A\",1,WIN9X\n"), Environment()));
    InstallEnvironment noFolder = Environment();
    noFolder.driverDir.clear();
    EXPECT_FALSE(tables.Load(File("REGENTER=D,\"A\",1\n"), noFolder));
    EXPECT_TRUE(tables.Paths().empty());
    EXPECT_TRUE(tables.Values().empty());
}

TEST(InstallDataParser, SplitsQuotedFieldsWithCommasAndDoubledQuotes) {
    // Fields are trimmed, and quoted fields keep their quotes and any commas inside them. A
    // doubled quote inside quotes gives one quote, and text after the closing quote stays in the
    // field. An empty field is kept, and an unclosed quote runs to the end as one field.
    const std::vector<std::string> fields =
        SplitInstallFields(" 1 , \"a, b\" , \"say \"\"hi\"\"\"x , ,last ");
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], "1");
    EXPECT_EQ(fields[1], "\"a, b\"");
    EXPECT_EQ(fields[2], "\"say \"hi\"\"x");
    EXPECT_EQ(fields[3], "");
    EXPECT_EQ(fields[4], "last");
    EXPECT_EQ(SplitInstallFields("\"unterminated, still one").size(), 1u);
}

}  // namespace
}  // namespace zel
