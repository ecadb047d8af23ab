// The driver data file: its location, the language section, the country, the notification list
// and texts from resource libraries, with Wine's private-profile functions.
#include "foundation/driver_data_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zel {
namespace {

using zeltest::ScopedFileContent;

// Fixture: each test gets a folder named after the process id. TearDown deletes the four known
// files and then the folder, which can only be removed once it is empty.
class DataFile : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = zeltest::TempFolder() + L"zeldat-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), nullptr);
        m_file = m_folder + L"\\ZJ5000.INI";
    }
    void TearDown() override {
        for (const wchar_t* name : {L"ZJ5000.INI", L"RES_JA.DLL", L"RES_EN.DLL", L"RES_FR.DLL"}) {
            DeleteFileW((m_folder + L"\\" + name).c_str());
        }
        RemoveDirectoryW(m_folder.c_str());
    }
    // Two bytes are enough, since the section choice only checks that the library file exists.
    void Touch(const wchar_t* name) { zeltest::WriteFileBytes(m_folder + L"\\" + name, "MZ"); }
    // Gives the chosen section name, or "error N" with the function's nonzero result.
    std::wstring Section() {
        wchar_t name[16] = {};
        DWORD size = 16;
        const int result = SelectLanguageSection(m_file.c_str(), name, &size);
        return result == 0 ? std::wstring(name) : L"error " + std::to_wstring(result);
    }

    std::wstring m_folder;
    std::wstring m_file;
};

// Three language lines, each with a section naming a library. The model section has ITEMNUM=2 and
// keys ITEM001, ITEM02, ITEM007 and ITEM008.
constexpr char kLanguages[] =
    "[Language]\r\nJPN=11,1\r\nENU=09,01\r\nFRA=0C,01\r\n"
    "[JPN]\r\nResDll=RES_JA.DLL\r\n[ENU]\r\nResDll=RES_EN.DLL\r\nHello=Hello\r\n"
    "[FRA]\r\nResDll=RES_FR.DLL\r\n"
    "[ZJ5000]\r\nITEMNUM=2\r\nITEM001=1\r\nITEM02=1\r\nITEM007=0\r\nITEM008=1\r\n";

TEST_F(DataFile, TheLanguageSectionNeedsItsResourceLibrary) {
    ScopedFileContent file(m_file, kLanguages);
    // The low ten bits of a language id are its primary language, and 9 is English.
    const bool english = (GetUserDefaultLangID() & 0x3FF) == 9;
    Touch(L"RES_FR.DLL");
    // FRA wins with only its library present, although it is listed last.
    EXPECT_EQ(Section(), L"FRA") << "the first line whose library exists";
    Touch(L"RES_EN.DLL");
    // Only English users expect ENU, because the user's own language is preferred.
    if (english) {
        EXPECT_EQ(Section(), L"ENU") << "the user's language (or 1033)";
    }
    Touch(L"RES_JA.DLL");
    if (english) {
        EXPECT_EQ(Section(), L"ENU");
    }

    // Two characters cannot hold "ENU" and its terminator; the size comes back as 4, the length
    // needed.
    wchar_t tiny[2] = {};
    DWORD size = 2;
    EXPECT_EQ(SelectLanguageSection(m_file.c_str(), tiny, &size), kLanguageNameTooLong);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(SelectLanguageSection(nullptr, tiny, &size), kLanguageNotFound);
}

TEST_F(DataFile, NoLanguageSectionWhoseLibraryExistsFails) {
    ScopedFileContent file(m_file, kLanguages);
    // None of the libraries exists, so no section is chosen and the value lookup fails too.
    EXPECT_EQ(Section(), L"error -1");
    wchar_t text[64] = {};
    // sizeof gives the buffer's size in bytes, 128 here.
    EXPECT_EQ(ReadLanguageValue(L"ResDll", m_file.c_str(), text, sizeof(text)), -1);
}

TEST_F(DataFile, LanguageValuesComeFromTheChosenSection) {
    ScopedFileContent file(m_file, kLanguages);
    Touch(L"RES_EN.DLL");
    wchar_t text[64] = {};
    ASSERT_EQ(ReadLanguageValue(L"ResDll", m_file.c_str(), text, sizeof(text)), 0);
    EXPECT_STREQ(text, L"RES_EN.DLL");
    // An empty key gives -2, while a key absent from the chosen section gives -1.
    EXPECT_EQ(ReadLanguageValue(L"", m_file.c_str(), text, sizeof(text)), -2);
    EXPECT_EQ(ReadLanguageValue(L"Absent", m_file.c_str(), text, sizeof(text)), -1);
}

TEST_F(DataFile, NotificationListTakesItemNumItemsOfThreeDigits) {
    ScopedFileContent file(m_file, kLanguages);
    // Two items are taken from the three-digit keys in order: ITEM02 is skipped and ITEM008 comes
    // after the count. ITEM007's value of 0 does not drop it.
    const std::vector<NotifyItem> items = ReadNotifyItems(m_file, L"ZJ5000");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].digits, L"001");
    EXPECT_EQ(items[1].digits, L"007");
    EXPECT_TRUE(ReadNotifyItems(m_file, L"NoSuchModel").empty());
}

// The debug nation overrides the system one, an empty debug value falls back to it, and with
// neither the result is -1. The saved system value is restored at the end.
TEST(Nation, DebugNationOverridesTheSystemLocation) {
    auto set = [](const wchar_t* key, const wchar_t* value, const wchar_t* text) {
        RegistryKey opened(HKEY_CURRENT_USER, key, true);
        if (text != nullptr) {
            opened.SetString(value, text);
        } else {
            RegDeleteValueW(opened.Handle(), value);
        }
    };
    RegistryKey geo(HKEY_CURRENT_USER, layout::kGeoKey, false);
    const std::wstring systemNation = geo.QueryString(layout::kNation, L"");
    set(layout::kGeoKey, layout::kNation, L"244");
    set(layout::kDebugKey, layout::kDebugNation, L"81");
    EXPECT_EQ(GetNation(), 81);
    set(layout::kDebugKey, layout::kDebugNation, L"");
    EXPECT_EQ(GetNation(), 244);
    set(layout::kGeoKey, layout::kNation, nullptr);
    EXPECT_EQ(GetNation(), -1);
    set(layout::kDebugKey, layout::kDebugNation, nullptr);
    set(layout::kGeoKey, layout::kNation, systemNation.empty() ? nullptr : systemNation.c_str());
}

TEST(ProfilePath, FromTheProfileValueOrTheModelsEntry) {
    zeltest::EnsureSampleDriver();
    const std::wstring installed = zeltest::InstalledDriverFolder() + L"\\ZJ5000.INI";
    {
        // Inside this scope the "Profile" expression gives the path.
        zeltest::ScopedInstallData installData({{"Profile", "DRIVERDIR+\"\\ZJ5000.INI\""}});
        EXPECT_EQ(GetProfilePath(zelkit::kSampleDriverName, zelkit::kSampleModelId,
                                 zelkit::kSamplePrinterName),
                  installed);
    }
    // The sample install data names the file by model under the "Profile" key.
    ScopedFileContent sample(
        zeltest::InstalledDriverFolder() + L"\\ZJINST.DAT",
        zeltest::ReadFileBytes(zelkit::DefaultSampleSourceFolder() + L"ZJINST.DAT"));
    // After that scope, the sample ZJINST.DAT names the file by model; an unknown model or an
    // empty driver name gives nullopt.
    EXPECT_EQ(GetProfilePath(zelkit::kSampleDriverName, zelkit::kSampleModelId, L""), installed);
    EXPECT_EQ(GetProfilePath(zelkit::kSampleDriverName, L"OTHER", L""), std::nullopt);
    EXPECT_EQ(GetProfilePath(L"", zelkit::kSampleModelId, L""), std::nullopt);
}

// Loaded as a data file, since only its string table is read.
TEST(ResourceStrings, GrowTheBufferAndGiveNothingForAMissingOne) {
    HMODULE library =
        LoadLibraryExW((zelkit::DefaultSampleSourceFolder() + L"ZJRES_EN.DLL").c_str(), nullptr,
                       LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(LoadResourceString(library, 1050), L"KAVRO ZJ5000 series");
    // String 1051 is longer than 700 characters, so it needs a bigger buffer; the first and last
    // characters show that nothing was cut off.
    const std::wstring long_text = LoadResourceString(library, 1051);
    EXPECT_GT(long_text.size(), 700u);
    EXPECT_EQ(long_text.substr(0, 4), L"This");
    EXPECT_EQ(long_text.back(), L'.');
    // A missing id gives an empty string instead of an error.
    EXPECT_EQ(LoadResourceString(library, 4242), L"");
    FreeLibrary(library);

    HMODULE japanese =
        LoadLibraryExW((zelkit::DefaultSampleSourceFolder() + L"ZJRES_JA.DLL").c_str(), nullptr,
                       LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(japanese, nullptr);
    EXPECT_EQ(LoadResourceString(japanese, 1050), L"KAVRO ZJ5000 \x30B7\x30EA\x30FC\x30BA");
    FreeLibrary(japanese);
}

}  // namespace
}  // namespace zel
