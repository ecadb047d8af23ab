// The parameter files the system's writers make, read back as the tray program reads them.
#include "foundation/parameter_file_reader.h"

#include <gtest/gtest.h>

#include "foundation/command_line_parser.h"
#include "foundation/program_start.h"

namespace zel {
namespace {

// Writes an option file for a set printer, port, model and one flag, then reads it back through
// ReadCommandLine's /FU switch: once by full path and once by bare file name. Both passes must
// give the same option lines and the icon source that /EF "HKCU" selects. After deletion, every
// lookup returns nothing, including one with an empty name. A file from the text writer, which
// ends in a zero, still parses into its printer and /R flag.
TEST(ParameterFileReader, ReadsTheWrittenFilesByPathAndByBareName) {
    CommandLineInfo written;
    written.printer = L"KAVRO ZJ5000 series";
    written.port = L"USB001";
    written.model = L"ZJ5000";
    written.i = true;
    ASSERT_TRUE(WriteOptionFile(&written));
    // The writer fills tempFolder and fileName, and joining them gives the full path that the
    // first pass reads.
    const std::wstring path = written.tempFolder + written.fileName;
    for (const std::wstring& name : {path, written.fileName}) {
        const CommandLineReading reading = ReadCommandLine(
            L"\"zeltray.exe\" /FU \"" + name + L"\" /EF \"HKCU\"", ReadParameterFileBytes);
        EXPECT_TRUE(reading.parameterFileRead) << name;
        EXPECT_TRUE(SameOptionLines(reading.info, written)) << name;
        EXPECT_EQ(reading.info.iconFrom, kIconFromUserRunKey);
    }
    DeleteParameterFile(path);
    EXPECT_EQ(ReadParameterFileBytes(path), std::nullopt);
    EXPECT_EQ(ReadParameterFileBytes(written.fileName), std::nullopt);
    EXPECT_EQ(ReadParameterFileBytes(L""), std::nullopt);

    // The text writer's file ends with a zero.
    const std::optional<std::wstring> text = WriteParameterFile(L"/P \"x\" /R");
    ASSERT_TRUE(text.has_value());
    const CommandLineReading reading =
        ReadCommandLine(L"/FU \"" + *text + L"\"", ReadParameterFileBytes);
    EXPECT_EQ(reading.info.printer, L"x");
    EXPECT_TRUE(reading.info.r);
    DeleteParameterFile(*text);
}

}  // namespace
}  // namespace zel
