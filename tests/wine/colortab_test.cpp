// colortab.dll as the outside program that reads it sees it: each resource type holds the items
// of the data folder it was built from, byte for byte, and the type-2000 items carry the common
// header unless the folder lists them as headerless.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/wine/kit_fixture.h"

namespace {

// One resource type of colortab.dll and the exact number of items it must hold; the count is
// checked against what enumeration reports, so it has to change whenever items are added to or
// removed from the data folder for that type.
struct ResourceType {
    WORD type;
    size_t count;
};
constexpr ResourceType kTypes[] = {{1001, 10}, {2000, 162}, {3000, 47}};
// Only the items of this type are checked for the common header; the other types are compared byte
// for byte only.
constexpr WORD kHeaderType = 2000;

// The folder path comes from a build-time macro, mapped through HostPath so it can be opened from
// the test process.
std::wstring DataFolder() { return zeltest::HostPath(ZEL_COLORTAB_DATA_FOLDER); }

// The ids of a type's item files ("0017.bin" is id 17).
std::set<WORD> DataIds(WORD type) {
    std::set<WORD> ids;
    WIN32_FIND_DATAW found = {};
    const std::wstring pattern = DataFolder() + L"\\" + std::to_wstring(type) + L"\\*.bin";
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    // A missing folder yields an empty set, so the set comparison in the byte-for-byte test fails
    // unless the library also enumerates nothing for that type.
    if (search == INVALID_HANDLE_VALUE) return ids;
    do {
        // std::stoi reads the leading digits and stops at the dot; a .bin file whose name does not
        // start with a digit makes it throw, and values above 65535 wrap in the cast to WORD.
        ids.insert(static_cast<WORD>(std::stoi(found.cFileName)));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return ids;
}

std::string DataItem(WORD type, WORD id) {
    wchar_t name[16] = {};
    // Rebuilds the zero-padded four-digit name that DataIds parsed, e.g. id 17 gives 0017.bin; an
    // id of 10000 or more gets five digits.
    swprintf(name, 16, L"%04u.bin", static_cast<unsigned>(id));
    return zeltest::ReadFileBytes(DataFolder() + L"\\" + std::to_wstring(type) + L"\\" + name);
}

std::set<WORD> HeaderlessIds() {
    std::istringstream lines(zeltest::ReadFileBytes(DataFolder() + L"\\2000\\headerless.txt"));
    std::set<WORD> ids;
    std::string line;
    while (std::getline(lines, line)) {
        // Everything from the first '#' on is dropped; when there is none, find returns npos and
        // substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        // Lines with no digit left, such as blank or comment-only lines, are skipped; a line whose
        // first non-blank character is not a digit or sign would still make stoi throw.
        if (line.find_first_of("0123456789") != std::string::npos) {
            ids.insert(static_cast<WORD>(std::stoi(line)));
        }
    }
    return ids;
}

std::string CommonHeader() {
    // The header comes as a hex string from the build; each pair of digits becomes one byte, and a
    // trailing odd digit is ignored by the i + 1 guard, so the 8-byte check below needs 16 digits.
    const std::string hex = ZEL_COLORTAB_HEADER_HEX;
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// Called once per item name; returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR ids) {
    // A named item (not an id) is collected as 0, which no data file gives.
    reinterpret_cast<std::vector<WORD>*>(ids)->push_back(
        IS_INTRESOURCE(name) ? static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)) : 0);
    return TRUE;
}

class ColortabLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        // Loaded as a data file, the library's entry point does not run; the entry point is
        // exercised separately by the ColortabEntry test.
        m_library = LoadLibraryExW(L"colortab.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_library, nullptr) << GetLastError();
    }
    void TearDown() override {
        if (m_library) FreeLibrary(m_library);
    }

    // A vector rather than a set, so a duplicated id still raises the count that is compared with
    // ResourceType::count.
    std::vector<WORD> EnumeratedIds(WORD type) const {
        std::vector<WORD> ids;
        EnumResourceNamesW(m_library, MAKEINTRESOURCEW(type), CollectId,
                           reinterpret_cast<LONG_PTR>(&ids));
        return ids;
    }

    std::string Item(WORD type, WORD id) const {
        HRSRC found = FindResourceW(m_library, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
        // A sentinel text instead of an early failure, so the mismatch shows up in the EXPECT_EQ
        // message together with the item id.
        if (!found) return "(missing)";
        HGLOBAL loaded = LoadResource(m_library, found);
        const char* bytes = static_cast<const char*>(LockResource(loaded));
        // Resource data is not terminated, so the length comes from SizeofResource rather than
        // from the bytes.
        return bytes ? std::string(bytes, SizeofResource(m_library, found)) : "(unreadable)";
    }

    HMODULE m_library = nullptr;
};

TEST(ColortabEntry, LoadsAndUnloadsAsAnOrdinaryLibrary) {
    // Runs the entry point for attach and detach.
    HMODULE library = LoadLibraryW(L"colortab.dll");
    ASSERT_NE(library, nullptr) << GetLastError();
    EXPECT_TRUE(FreeLibrary(library));
}

TEST_F(ColortabLibrary, EachTypeHoldsExactlyTheItemsOfItsDataFolderByteForByte) {
    for (const ResourceType& type : kTypes) {
        SCOPED_TRACE(type.type);
        const std::vector<WORD> enumerated = EnumeratedIds(type.type);
        EXPECT_EQ(enumerated.size(), type.count);
        const std::set<WORD> files = DataIds(type.type);
        EXPECT_EQ(std::set<WORD>(enumerated.begin(), enumerated.end()), files);
        for (WORD id : files) {
            const std::string expected = DataItem(type.type, id);
            ASSERT_FALSE(expected.empty()) << id;
            EXPECT_EQ(Item(type.type, id), expected) << "item " << id;
        }
    }
}

TEST_F(ColortabLibrary, MostTypeTwoThousandItemsBeginWithTheCommonHeaderTheRestDoNot) {
    const std::string header = CommonHeader();
    ASSERT_EQ(header.size(), 8u);
    const std::set<WORD> headerless = HeaderlessIds();
    size_t withHeader = 0;
    for (WORD id : EnumeratedIds(kHeaderType)) {
        // compare on an item shorter than the header compares the whole item, which cannot match,
        // so short items count as headerless.
        const bool begins = Item(kHeaderType, id).compare(0, header.size(), header) == 0;
        EXPECT_EQ(begins, headerless.count(id) == 0) << "item " << id;
        withHeader += begins ? 1 : 0;
    }
    // Most here means strictly more than half of the enumerated type-2000 items.
    EXPECT_GT(withHeader * 2, EnumeratedIds(kHeaderType).size());
}

}  // namespace
