// Resource and module location, program starts and parameter files.
#include "foundation/module_location.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/program_start.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zel {
namespace {

using zeltest::ScopedFileContent;
using zeltest::ScopedInstallData;

// Ends in a backslash so each expected path is this folder plus a bare file name.
const std::wstring kInstallFolder = std::wstring(zelkit::kSampleInstallFolder) + L"\\";

// The printer driver's data file, which is also the model's driver data file here.
std::string DataFile(const std::string& extra) {
    // The text in extra is placed inside the first section, after its SADatI line, so the wrapper
    // keys of the second test land in the same section as SADatI; every line ends in CR LF.
    return "[User Mode Printer Driver Information]\r\nSADatI=ZJINST.DAT\r\n" + extra +
           "[Language]\r\nENU=09,01\r\n[ENU]\r\nResDll=ZJRES_EN.DLL\r\n"
           "[ZJ5000]\r\nBmpDll=ZJBMP.DLL\r\nPrnDll=zelmon.dll\r\n";
}

class ModuleLocation : public ::testing::Test {
  protected:
    void SetUp() override { zeltest::EnsureSampleDriver(); }
    // The same path that the Profile entry given to m_installData names relative to the driver
    // folder.
    std::wstring DataFilePath() { return zeltest::InstalledDriverFolder() + L"\\ZJ5000.INI"; }
    // A failed GetResPath yields "(none)", so a failure shows as a readable mismatch in EXPECT_EQ
    // rather than as an empty string.
    std::wstring ResPath() {
        std::wstring path;
        return GetResPath(zelkit::kSampleDriverName, zelkit::kSampleModelId,
                          zelkit::kSamplePrinterName, &path)
                   ? path
                   : L"(none)";
    }

    ScopedInstallData m_installData{{"Profile", "DRIVERDIR+\"\\ZJ5000.INI\""}};
};

TEST_F(ModuleLocation, WithoutAWrapperTheLanguageSectionNamesTheResourceLibrary) {
    ScopedFileContent dataFile(DataFilePath(), DataFile(""));
    // With no wrapper keys, the expected library is the ResDll of the ENU section, placed in the
    // install folder.
    EXPECT_EQ(ResPath(), kInstallFolder + L"ZJRES_EN.DLL");
}

TEST_F(ModuleLocation, TheWrappersUiLibraryIsPreferredWhileItExists) {
    const std::wstring wrapper = kInstallFolder + L"ZJLMW.DLL";
    // The wrapper is copied in by hand, so the test deletes it itself at the end; FALSE lets the
    // copy replace a file left over from an earlier run.
    ASSERT_TRUE(CopyFileW((zelkit::DefaultSampleSourceFolder() + L"ZJLMW.DLL").c_str(),
                          wrapper.c_str(), FALSE));
    ScopedFileContent dataFile(
        DataFilePath(), DataFile("LMWModuleI=ZJLMW.DLL\r\nZEL3UIRESModuleI=ZJUIRES.DLL\r\n"));
    {
        // The UI library only needs to exist, so two bytes are enough; the inner block ends its
        // file before the next check, which then sees it missing.
        ScopedFileContent uiLibrary(kInstallFolder + L"ZJUIRES.DLL", "MZ");
        EXPECT_EQ(ResPath(), kInstallFolder + L"ZJUIRES.DLL");
    }
    EXPECT_EQ(ResPath(), kInstallFolder + L"ZJRES_EN.DLL") << "a missing UI library falls back";
    // Checks that no handle to the wrapper stays loaded in this process after the lookups.
    EXPECT_EQ(GetModuleHandleW(L"ZJLMW.DLL"), nullptr) << "the wrapper is released";
    DeleteFileW(wrapper.c_str());
}

TEST_F(ModuleLocation, BitmapAndPrinterLibrariesComeFromTheModelSection) {
    ScopedFileContent dataFile(DataFilePath(), DataFile(""));
    EXPECT_EQ(GetBmpDllPath(zelkit::kSampleDriverName, zelkit::kSampleModelId, L""),
              kInstallFolder + L"ZJBMP.DLL");
    EXPECT_EQ(GetPrnDllPath(zelkit::kSampleDriverName, zelkit::kSampleModelId,
                            zelkit::kSamplePrinterName),
              kInstallFolder + L"zelmon.dll");
    // A second file on the same path replaces the content for the rest of the test; an empty
    // BmpDll value must give an empty path, not the bare folder.
    ScopedFileContent bare(DataFilePath(), "[ZJ5000]\r\nBmpDll=\r\n");
    EXPECT_EQ(GetBmpDllPath(zelkit::kSampleDriverName, zelkit::kSampleModelId, L""), L"");
}

TEST(ParameterFiles, OptionFileHoldsOneLinePerOptionAndIsDeletedByName) {
    CommandLineInfo info;
    info.printer = L"KAVRO ZJ5000 series";
    info.r = true;
    ASSERT_TRUE(WriteOptionFile(&info));
    // rfind with position 0 is a starts-with test: the name must begin with ZL_.
    EXPECT_EQ(info.fileName.rfind(L"ZL_", 0), 0u);
    const std::wstring path = info.tempFolder + info.fileName;
    const std::string bytes = zeltest::ReadFileBytes(path);
    const std::wstring expected = L"/P \"KAVRO ZJ5000 series\"\n/R\n";
    // Each wide character takes sizeof(wchar_t) bytes, so an equal size rules out both a
    // byte-order mark and a trailing zero.
    ASSERT_EQ(bytes.size(), expected.size() * sizeof(wchar_t)) << "no byte-order mark, no zero";
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), expected.size()),
              expected);
    DeleteParameterFile(info.fileName);  // a bare name is looked for in the temporary folder
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(ParameterFiles, TextFileEndsWithItsZeroAndAFailedStartDeletesIt) {
    const std::optional<std::wstring> file = WriteParameterFile(L"/P \"x\"");
    ASSERT_TRUE(file.has_value());
    // The six characters of /P "x" take 12 bytes as little-endian UTF-16, and the final zero unit
    // makes 14.
    EXPECT_EQ(zeltest::ReadFileBytes(*file), std::string("/\0P\0 \0\"\0x\0\"\0\0\0", 14));
    DeleteParameterFile(*file);
    EXPECT_EQ(GetFileAttributesW(file->c_str()), INVALID_FILE_ATTRIBUTES);

    // Counts the ZL_ files in the temporary folder; a search that finds nothing gives 0.
    auto countParameterFiles = [] {
        WIN32_FIND_DATAW found;
        int count = 0;
        HANDLE search = FindFirstFileW((zeltest::TempFolder() + L"ZL_*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return 0;
        do ++count;
        while (FindNextFileW(search, &found));
        FindClose(search);
        return count;
    };
    const int before = countParameterFiles();
    EXPECT_FALSE(StartProgramWithParameterFile(L"C:\\No\\Such\\Program.exe", L"/R"));
    // An unchanged count shows that the parameter file written for the failed start was removed
    // again.
    EXPECT_EQ(countParameterFiles(), before);
    // StartProgram takes a whole command line, with the program path in quotes.
    EXPECT_TRUE(StartProgram(L"\"C:\\windows\\system32\\cmd.exe\" /c exit 0"));
}

TEST(MessageBoxes, RightToLeftTextReadsRightToLeft) {
    // Left-to-right text leaves the type as given; right-to-left characters in either the text or
    // the caption add MB_RTLREADING and MB_RIGHT to the flags passed in.
    EXPECT_EQ(MessageBoxTypeFor(L"Printer is ready", L"Status", MB_OK), UINT(MB_OK));
    EXPECT_EQ(MessageBoxTypeFor(L"\x05D0\x05D1", L"Status", MB_ICONERROR),
              UINT(MB_ICONERROR | MB_RTLREADING | MB_RIGHT));
    EXPECT_EQ(MessageBoxTypeFor(L"ready", L"\x0627", MB_OK), UINT(MB_RTLREADING | MB_RIGHT));
}

}  // namespace
}  // namespace zel
