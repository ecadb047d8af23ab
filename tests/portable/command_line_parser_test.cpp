#include "foundation/command_line_parser.h"

#include <gtest/gtest.h>

#include <map>

namespace zel {
namespace {

// "NAME=value" for a quoted value, "NAME" for a flag, joined by "|".
std::wstring Described(std::wstring_view text) {
    std::wstring described;
    for (const CommandLineOption& option : ReadCommandLineOptions(text)) {
        if (!described.empty()) described += L"|";
        described += option.name;
        if (!option.flag) described += L"=" + option.value;
    }
    return described;
}

TEST(CommandLineSyntax, ReadsOptionsAsTheSharedSyntaxDefines) {
    const std::wstring fits(kMaxOptionValue, L'v');
    const std::wstring tooLong(kMaxOptionValue + 1, L'v');
    const struct {
        std::wstring text;
        std::wstring options;
        const char* why;
    } cases[] = {
        {L"/P11 \"Printer A/B\" /R", L"P=Printer A/B|R", "a length keeps the slash"},
        {L"/P12 \"Printer A/B\" /R", L"P=Printer A/B\"|R", "the closing quote inside the length"},
        {L"/P 1x1 \"Printer A/B\"", L"P=Printer A/B", "other characters before the quote skipped"},
        {L"/P7 \"a\"b\"c/d\" /R", L"P=a\"b\"c/d|R", "quotes inside a length are kept"},
        {L"/P \"a\"b\" /R /O \"x\"", L"P=a",
         "without a length the value ends at a quote, "
         "and the quote after b hides the rest"},
        {L"/P \"A\" /R /O \"USB001\"", L"P=A|R|O=USB001", "values and flags"},
        {L"\"C:/Program Files/zeltray.exe\" /M \"ZJ\"", L"M=ZJ", "a slash inside quotes"},
        {L"/R\n/P \"x\"\r\n/I\r\n", L"R|P=x|I", "one option a line"},
        {L"/TD/E\t/SPL", L"TD|E|SPL", "a name ends at a slash or a tab"},
        {L"/HWND\"1234\"", L"HWND=1234", "a name ends at a quote"},
        {L"/P \"" + fits + L"\" /R", L"P=" + fits + L"|R", "259 characters fit"},
        {L"/O \"x\" /P \"" + tooLong + L"\" /R", L"O=x", "260 characters end the parse"},
        {L"/O \"x\" /P260 \"" + tooLong + L"\" /R", L"O=x", "a length of 260 ends the parse"},
        {L"/O \"x\" /P99999999999999999999999 \"v\" /R", L"O=x", "a huge length ends the parse"},
        {L"/O \"x\" /P3 abc /R", L"O=x", "a length without a quote ends the parse"},
        {L"/O \"x\" /P3\n\"abc\" /R", L"O=x", "a line feed ends the length form"},
        {L"/O \"x\" /P30 \"short\" /R", L"O=x|P=", "a length past the end gives an empty value"},
        {L"/P \"unclosed", L"P=unclosed", "an unclosed value runs to the end"},
        {L"/R/ /", L"R||", "empty names"},
        {L"", L"", "nothing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Described(c.text), c.options) << c.why;
    }
}

TEST(CommandLineSyntax, GetsOptionsByIndex) {
    const std::wstring text = L"/P \"A\" /R /O \"B\"";
    EXPECT_EQ(GetCommandLineOption(text, 0)->value, L"A");
    EXPECT_TRUE(GetCommandLineOption(text, 1)->flag);
    EXPECT_EQ(GetCommandLineOption(text, 2)->name, L"O");
    EXPECT_EQ(GetCommandLineOption(text, 3), std::nullopt);
    EXPECT_EQ(GetCommandLineOption(L"/P3 x /R", 0), std::nullopt);
}

TEST(CommandLineFields, StoredByNameWithoutRegardToCase) {
    const CommandLineInfo info = ParseCommandLine(
        L"\"zeltray.exe\" /p \"Printer\" /d \"Driver\" /o \"USB001\" /m \"ZJ5000\" /r /I "
        L"/zz \"ignored\" /spl /Hwnd \"1234\" /fu \"ZL_1.tmp\" /ppop /tD /Kvm \"k\"");
    EXPECT_EQ(info.printer, L"Printer");
    EXPECT_EQ(info.driver, L"Driver");
    EXPECT_EQ(info.port, L"USB001");
    EXPECT_EQ(info.model, L"ZJ5000");
    EXPECT_TRUE(info.r && info.i && info.spl && info.ppop && info.td);
    EXPECT_FALSE(info.e || info.s || info.u || info.c || info.a || info.asmrt || info.bsr);
    EXPECT_EQ(info.hwnd, 1234u);
    EXPECT_EQ(info.parameterFile, L"ZL_1.tmp");
    EXPECT_EQ(info.kvm, L"k");
    EXPECT_FALSE(info.efGiven);

    CommandLineInfo unchanged;
    EXPECT_FALSE(StoreCommandLineOption({L"ZZ", L"x", false}, &unchanged));
    EXPECT_TRUE(SameOptionLines(unchanged, CommandLineInfo{}));
    // A flag is set even when a quoted value follows it.
    EXPECT_TRUE(ParseCommandLine(L"/R \"yes\"").r);
}

TEST(CommandLineFields, WindowHandleIsDecimal) {
    const struct {
        std::wstring value;
        unsigned long long hwnd;
    } cases[] = {
        {L"1234", 1234}, {L"18446744073709551615", 18446744073709551615ull},
        {L"12ab", 12},   {L"abc", 0},
        {L"", 0},        {L"18446744073709551616", 0},  // does not fit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseCommandLine(L"/HWND \"" + c.value + L"\"").hwnd, c.hwnd) << c.value;
    }
}

TEST(CommandLineFields, RunKeyOfTheStart) {
    const struct {
        std::wstring text;
        bool given;
        int iconFrom;
    } cases[] = {
        {L"/EF \"HKCU\"", true, kIconFromUserRunKey},
        {L"/EF \"HKLM\"", true, kIconFromMachineRunKey},
        {L"/ef \"hklm\"", true, kIconFromMachineRunKey},
        {L"/EF \"HKCR\"", true, kIconFromNone},
        {L"/EF", true, kIconFromNone},
        {L"/P \"x\"", false, kIconFromNone},
    };
    for (const auto& c : cases) {
        const CommandLineInfo info = ParseCommandLine(c.text);
        EXPECT_EQ(info.efGiven, c.given) << c.text;
        EXPECT_EQ(info.iconFrom, c.iconFrom) << c.text;
    }
}

TEST(CommandLineFields, OptionLinesReadBackEqual) {
    CommandLineInfo info;
    info.printer = L"KAVRO ZJ5000 series / copy 2";
    info.driver = L"KAVRO ZJ5000";
    info.port = L"\\\\server\\share";
    info.model = L"ZJ5000";
    info.j = L"j";
    info.kvm = L"kvm";
    info.t = L"t";
    info.l = L"l";
    info.n = L"n";
    info.ic = L"ic";
    info.cn = L"cn";
    info.tc = L"tc";
    info.x = L"1";
    info.ps = L"ps";
    info.rp = std::wstring(kMaxOptionValue, L'r');
    info.s = info.r = info.e = info.u = info.c = info.i = info.spl = info.dp = info.a = true;
    info.asmrt = info.ppop = info.bsr = info.td = true;
    info.hwnd = 4294967295u;
    const std::optional<std::wstring> lines = FormatOptionLines(info);
    ASSERT_TRUE(lines.has_value());
    EXPECT_TRUE(SameOptionLines(ParseCommandLine(*lines), info)) << *lines;

    CommandLineInfo few;
    few.printer = L"P";
    few.td = true;
    EXPECT_TRUE(SameOptionLines(ParseCommandLine(*FormatOptionLines(few)), few));
}

// UTF-16 little-endian bytes of a text, as the parameter file holds it.
std::string FileBytes(std::wstring_view text) {
    std::string bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}

TEST(ParameterFile, TextEndsAtTheFirstZeroOrTheEnd) {
    using namespace std::string_literals;
    EXPECT_EQ(ParameterFileText(FileBytes(L"/P \"\u00c4\u4e2d\"\n/R\n")),
              L"/P \"\u00c4\u4e2d\"\n/R\n");
    EXPECT_EQ(ParameterFileText(FileBytes(L"/P \"A\"\0/R"s)), L"/P \"A\"");
    EXPECT_EQ(ParameterFileText(FileBytes(L"/R"s) + "\0\0"s), L"/R");
    EXPECT_EQ(ParameterFileText(FileBytes(L"/R") + "/"), L"/R") << "an odd last byte";
    EXPECT_EQ(ParameterFileText(""), L"");
}

// Parameter files by name; counts the reads.
struct FakeFiles {
    std::map<std::wstring, std::string> files;
    int reads = 0;

    ParameterFileReader Reader() {
        return [this](const std::wstring& name) -> std::optional<std::string> {
            // Bounded, so that a parser following every "FU" ends here rather than never.
            if (++reads > 50) return std::nullopt;
            const auto found = files.find(name);
            if (found == files.end()) return std::nullopt;
            return found->second;
        };
    }
};

TEST(ParameterFile, ItsOptionsJoinTheCommandLine) {
    FakeFiles disk;
    disk.files[L"C:\\Temp\\ZL_1.tmp"] =
        FileBytes(L"/P19 \"KAVRO ZJ5000 series\"\n/O6 \"USB001\"\n/M6 \"ZJ5000\"\n/D \"new\"\n");
    const CommandLineReading reading = ReadCommandLine(
        L"\"C:\\zel\\zeltray.exe\" /D \"old\" /I /FU \"C:\\Temp\\ZL_1.tmp\"", disk.Reader());
    EXPECT_TRUE(reading.parameterFileRead);
    EXPECT_EQ(reading.info.printer, L"KAVRO ZJ5000 series");
    EXPECT_EQ(reading.info.port, L"USB001");
    EXPECT_EQ(reading.info.model, L"ZJ5000");
    EXPECT_EQ(reading.info.driver, L"new") << "the file's option replaces the command line's";
    EXPECT_TRUE(reading.info.i);
    EXPECT_EQ(reading.info.parameterFile, L"C:\\Temp\\ZL_1.tmp");
    EXPECT_FALSE(reading.info.efGiven) << "the caller deletes the file";
    EXPECT_EQ(reading.nestedParameterFile, L"");

    const CommandLineReading runKey =
        ReadCommandLine(L"/FU \"C:\\Temp\\ZL_1.tmp\" /EF \"HKCU\"", disk.Reader());
    EXPECT_TRUE(runKey.parameterFileRead);
    EXPECT_EQ(runKey.info.printer, L"KAVRO ZJ5000 series");
    EXPECT_TRUE(runKey.info.efGiven) << "the Run key keeps its file";
    EXPECT_EQ(runKey.info.iconFrom, kIconFromUserRunKey);
}

TEST(ParameterFile, UnreadableFileKeepsTheCommandLine) {
    FakeFiles disk;
    const CommandLineReading reading = ReadCommandLine(L"/P \"x\" /FU \"gone.tmp\"", disk.Reader());
    EXPECT_FALSE(reading.parameterFileRead);
    EXPECT_EQ(reading.info.printer, L"x");
    EXPECT_EQ(disk.reads, 1);

    const CommandLineReading none = ReadCommandLine(L"/P \"x\" /FU \"\"", disk.Reader());
    EXPECT_FALSE(none.parameterFileRead);
    EXPECT_EQ(disk.reads, 1) << "an empty name reads nothing";
}

// A parameter file that names a parameter file, itself or another, is read alone: following it
// would read the same file without end.
TEST(ParameterFile, OnlyOneLevelIsRead) {
    FakeFiles disk;
    disk.files[L"self.tmp"] = FileBytes(L"/FU \"self.tmp\"\n/P \"A\"\n");
    const CommandLineReading self = ReadCommandLine(L"/FU \"self.tmp\"", disk.Reader());
    EXPECT_EQ(disk.reads, 1);
    EXPECT_TRUE(self.parameterFileRead);
    EXPECT_EQ(self.info.printer, L"A");
    EXPECT_EQ(self.info.parameterFile, L"self.tmp");
    EXPECT_EQ(self.nestedParameterFile, L"self.tmp");

    FakeFiles chain;
    chain.files[L"first.tmp"] = FileBytes(L"/P \"A\" /FU \"second.tmp\"");
    chain.files[L"second.tmp"] = FileBytes(L"/P \"B\"");
    const CommandLineReading first = ReadCommandLine(L"/FU \"first.tmp\"", chain.Reader());
    EXPECT_EQ(chain.reads, 1);
    EXPECT_EQ(first.info.printer, L"A");
    EXPECT_EQ(first.info.parameterFile, L"first.tmp") << "the file that was read, to delete";
    EXPECT_EQ(first.nestedParameterFile, L"second.tmp");
}

}  // namespace
}  // namespace zel
