// PrGetGoKavroUrl against the sample driver: the registered addresses of each link category (in
// the machine registry, or only in the driver's install data), the URL library stand-in for the
// "GOKAVRO" marker and the other categories, its three failures, and the size protocol.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/exports.h"
#include "foundation/registry_key.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zeltest {
namespace {

constexpr wchar_t kPrinter[] = L"KAVRO ZJ5000 series";
constexpr wchar_t kSupportKey[] = L"software\\KAVRO\\KAVRO ZJ5000 series TS_URL";
constexpr wchar_t kInkOrderKey[] = L"software\\KAVRO\\KAVRO ZJ5000 series IO_URL";
// What the URL library stand-in answers for the sample model.
constexpr wchar_t kLibraryAddress[] = L"https://links.example.invalid/";
constexpr wchar_t kModelName[] = L"KAVRO ZJ5000";
constexpr size_t kBufferChars = 512;

struct LinkAnswer {
    int result = -100;
    DWORD size = 0;
    std::wstring text;
    bool untouchedPastText = true;  // nothing written after the terminator
};

// Asks with a buffer of `bytes` bytes (all of it marked), as a caller does.
LinkAnswer Ask(DWORD category, DWORD bytes = kBufferChars * sizeof(wchar_t),
               const wchar_t* additional = nullptr) {
    std::vector<wchar_t> buffer(kBufferChars, L'#');
    LinkAnswer answer;
    answer.size = bytes;
    answer.result = PrGetGoKavroUrl(kPrinter, kPrinter, L"FILE:", L"ZJ5000", category, additional,
                                    &answer.size, buffer.data());
    if (answer.result == 0) {
        answer.text = buffer.data();
        for (size_t i = answer.text.size() + 1; i < buffer.size(); ++i) {
            if (buffer[i] != L'#') answer.untouchedPastText = false;
        }
    } else {
        answer.untouchedPastText = buffer[0] == L'#';
    }
    return answer;
}

std::wstring LibraryAddress(int category, const std::wstring& query = L"") {
    return kLibraryAddress + std::to_wstring(category) + L"/" + kModelName +
           (query.empty() ? L"" : L"?" + query);
}

// The sample's install data with the IO_URL key's values (none: no key).
std::string InstallDataWithInkOrderKey(const std::string& values) {
    std::string text = SampleInstallData();
    if (!values.empty()) {
        text +=
            "REGPATH=IOU,\"HKEY_LOCAL_MACHINE\\software\\KAVRO\\KAVRO ZJ5000 series IO_URL\"\r\n" +
            values;
    }
    return text;
}

void SetMachineValue(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
    zel::RegistryKey created(HKEY_LOCAL_MACHINE, key, true, KEY_ALL_ACCESS | KEY_WOW64_64KEY);
    ASSERT_TRUE(created.IsOpen()) << "machine keys need an administrator, as Wine's user is";
    created.SetString(name, text);
}

void DeleteMachineKey(const std::wstring& key) { DeleteMachineKeyTree(key, KEY_WOW64_64KEY); }

class OnlineLinksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureSampleDriver();
        DeleteMachineKey(kSupportKey);
        DeleteMachineKey(kInkOrderKey);
    }
    void TearDown() override {
        DeleteMachineKey(kSupportKey);
        DeleteMachineKey(kInkOrderKey);
    }

    // The driver data file naming another URL library file (copied from the kit beside it).
    struct ScopedUrlLibrary {
        ScopedFileContent dataFile;
        std::wstring copy;
        ScopedUrlLibrary(const std::wstring& file, bool present)
            : dataFile(InstalledDriverFolder() + L"\\ZJ5000.INI", WithLibrary(file)),
              copy(InstalledDriverFolder() + L"\\" + file) {
            if (present) {
                CopyFileW((zelkit::DefaultSampleSourceFolder() + file).c_str(), copy.c_str(),
                          FALSE);
            }
        }
        ~ScopedUrlLibrary() { DeleteFileW(copy.c_str()); }
        static std::string WithLibrary(const std::wstring& file) {
            std::string text = ReadFileBytes(InstalledDriverFolder() + L"\\ZJ5000.INI");
            const std::string section = "[User Mode Printer Driver Information]";
            const size_t at = text.find(section);
            const std::string line =
                "\r\nGoKavroModuleI32=" + std::string(file.begin(), file.end());
            if (at != std::string::npos) text.insert(at + section.size(), line);
            return text;
        }
    };
};

// The support address: "E" first, else the first sub-key that has one; the marker (exactly
// "GOKAVRO") goes to the URL library, any other spelling is an address.
TEST_F(OnlineLinksTest, TheSupportAddressComesFromItsKeyOrTheLibraryForTheMarker) {
    EXPECT_EQ(Ask(6).result, 1) << "no TS_URL key";

    SetMachineValue(std::wstring(kSupportKey) + L"\\A", L"Other", L"x");
    SetMachineValue(std::wstring(kSupportKey) + L"\\B", L"TSupportURL",
                    L"https://support.example.invalid/b");
    EXPECT_EQ(Ask(6).text, L"https://support.example.invalid/b");

    SetMachineValue(std::wstring(kSupportKey) + L"\\E", L"TSupportURL", L"GOKAVRO");
    EXPECT_EQ(Ask(6).text, LibraryAddress(6));
    SetMachineValue(std::wstring(kSupportKey) + L"\\E", L"TSupportURL", L"gokavro");
    EXPECT_EQ(Ask(6).text, L"gokavro");
}

// The IO_URL key is read from the machine registry, and through the driver's install data when
// the registry has no such key; the registry's key wins.
TEST_F(OnlineLinksTest, TheInkShopAddressesComeFromTheRegistryOrTheInstallData) {
    {
        ScopedFileContent none(InstalledDriverFolder() + L"\\ZJINST.DAT",
                               InstallDataWithInkOrderKey(""));
        for (DWORD category : {11u, 7u, 2u}) EXPECT_EQ(Ask(category).result, 1) << category;
    }
    ScopedFileContent installData(
        InstalledDriverFolder() + L"\\ZJINST.DAT",
        InstallDataWithInkOrderKey(
            "REGENTER=IOU,\"INK_IntroURL\",\"https://shop.example.invalid/intro\"\r\n"
            "REGENTER=IOU,\"INK_SmartURL\",\"GOKAVRO\"\r\n"
            "REGENTER=IOU,\"INK_OrderURL\",\"shop.example.invalid/order\"\r\n"));
    EXPECT_EQ(Ask(11).text, L"https://shop.example.invalid/intro");
    EXPECT_EQ(Ask(7).text, LibraryAddress(7));
    const std::wstring order = Ask(2).text;
    EXPECT_EQ(order.substr(order.size() - 26), L"shop.example.invalid/order")
        << "after the resource library's prefix: " << order.c_str();

    SetMachineValue(kInkOrderKey, L"INK_IntroURL", L"GOKAVRO");
    EXPECT_EQ(Ask(11).text, LibraryAddress(11));
    EXPECT_EQ(Ask(7).result, 1) << "the registry's key has no INK_SmartURL";
}

// A model that puts the cartridges' levels into the shop address gets them from one status
// read; with the marker they are handed to the URL library without their "&".
TEST_F(OnlineLinksTest, TheShopAddressCarriesTheLevelsOfOneStatusRead) {
    const std::wstring dataFilePath = InstalledDriverFolder() + L"\\ZJ5000.INI";
    std::string model = ReadFileBytes(dataFilePath);
    const size_t section = model.find("[ZJ5000]");
    ASSERT_NE(section, std::string::npos);
    model.insert(model.find('\n', section) + 1, "EnableStatUrl=1\r\n");
    ScopedFileContent dataFile(dataFilePath, model);
    ScopedScenario scenario(SampleScenario());
    SetMachineValue(kInkOrderKey, L"INK_OrderURL", L"shop.example.invalid/order");
    const std::wstring order = Ask(2).text;
    EXPECT_NE(order.find(L"shop.example.invalid/order&ink="), std::wstring::npos) << order.c_str();

    SetMachineValue(kInkOrderKey, L"INK_OrderURL", L"GOKAVRO");
    const std::wstring asked = Ask(2, kBufferChars * sizeof(wchar_t), L"&x=1").text;
    EXPECT_EQ(asked.rfind(LibraryAddress(2, L"ink="), 0), 0u) << asked.c_str();
    EXPECT_EQ(asked.substr(asked.size() - 4), L"&x=1");
}

TEST_F(OnlineLinksTest, OtherCategoriesGoStraightToTheLibraryWithTheCallersText) {
    EXPECT_EQ(Ask(3).text, LibraryAddress(3));
    EXPECT_EQ(Ask(0x103, kBufferChars * sizeof(wchar_t), L"a=1").text, LibraryAddress(3, L"a=1"))
        << "only the low byte names the category";
}

TEST_F(OnlineLinksTest, TheFirstCallGivesTheSizeAndTheSecondTheAddress) {
    const std::wstring expected = LibraryAddress(3);
    const DWORD needed = static_cast<DWORD>((expected.size() + 1) * sizeof(wchar_t));
    DWORD size = 0;
    EXPECT_EQ(PrGetGoKavroUrl(kPrinter, kPrinter, L"FILE:", L"ZJ5000", 3, nullptr, &size, nullptr),
              2);
    EXPECT_EQ(size, needed);
    const LinkAnswer shortBy1 = Ask(3, needed - 1);
    EXPECT_EQ(shortBy1.result, 2);
    EXPECT_TRUE(shortBy1.untouchedPastText) << "nothing copied into a buffer too small";
    const LinkAnswer exact = Ask(3, needed);
    EXPECT_EQ(exact.result, 0);
    EXPECT_EQ(exact.text, expected);
}

// A library lacking its entry, answering a failure, or missing gives "no address" and leaves
// the buffer alone; one claiming more than it wrote gives just what it wrote.
TEST_F(OnlineLinksTest, TheLibrarysFailuresGiveNoAddressAndItsLengthIsNotBelieved) {
    const struct {
        const wchar_t* file;
        bool present;
    } failing[] = {
        {L"ZLURLNOENTRY.DLL", true}, {L"ZLURLFAIL.DLL", true}, {L"ZLURLGONE.DLL", false}};
    for (const auto& library : failing) {
        ScopedUrlLibrary scoped(library.file, library.present);
        const LinkAnswer answer = Ask(3);
        EXPECT_EQ(answer.result, 1) << library.file;
        EXPECT_TRUE(answer.untouchedPastText) << library.file;
    }
    ScopedUrlLibrary lying(L"ZLURLLIE.DLL", true);
    const std::wstring expected = LibraryAddress(3);
    DWORD size = 0;
    EXPECT_EQ(PrGetGoKavroUrl(kPrinter, kPrinter, L"FILE:", L"ZJ5000", 3, nullptr, &size, nullptr),
              2);
    EXPECT_EQ(size, (expected.size() + 1) * sizeof(wchar_t)) << "the text's size, not the claim";
    const LinkAnswer answer = Ask(3);
    EXPECT_EQ(answer.result, 0);
    EXPECT_EQ(answer.text, expected);
    EXPECT_TRUE(answer.untouchedPastText);
}

TEST_F(OnlineLinksTest, AnUnknownPrinterHasNoInformation) {
    DWORD size = 0;
    EXPECT_EQ(PrGetGoKavroUrl(L"no such printer", L"no such driver", L"FILE:", L"ZJ5000", 3,
                              nullptr, &size, nullptr),
              -1);
}

}  // namespace
}  // namespace zeltest
