// The monitor map in real named shared memory, with real (message-only) windows.
#include "foundation/monitor_map.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zel {
namespace {

// A message-only window serves as a real, living handle for the map to record.
HWND NewWindow() {
    return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                           nullptr);
}

class MonitorMap : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and a counter make each test's map name unique, so no test sees another's
        // slots.
        const std::wstring name = L"ZelTestMap_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                  std::to_wstring(++s_count);
        // The mapping is backed by the paging file, not a disk file, and holds kMapBytes.
        m_map = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                   static_cast<DWORD>(kMapBytes), name.c_str());
        ASSERT_NE(m_map, nullptr);
        m_view = static_cast<BYTE*>(MapViewOfFile(m_map, FILE_MAP_ALL_ACCESS, 0, 0, kMapBytes));
        ASSERT_NE(m_view, nullptr);
        SetFirst(0, 255);  // a new map: the end marker in slot 0
    }
    void TearDown() override {
        UnmapViewOfFile(m_view);
        CloseHandle(m_map);
    }
    // memcpy reads the slot's first UTF-16 unit without an unaligned access; the tests treat 0 as
    // a free slot and 255 as the end marker.
    uint16_t First(size_t slot) const {
        uint16_t unit;
        std::memcpy(&unit, m_view + slot * kMapSlotBytes, 2);
        return unit;
    }
    void SetFirst(size_t slot, uint16_t unit) {
        std::memcpy(m_view + slot * kMapSlotBytes, &unit, 2);
    }
    // Reads the slot as a zero-terminated wide string.
    std::wstring Name(size_t slot) const {
        return std::wstring(reinterpret_cast<const wchar_t*>(m_view + slot * kMapSlotBytes));
    }

    static int s_count;
    HANDLE m_map = nullptr;
    BYTE* m_view = nullptr;
};
int MonitorMap::s_count = 0;

TEST_F(MonitorMap, FirstWindowTakesSlotZeroAndASecondHandsOver) {
    HWND first = NewWindow();
    ASSERT_NE(first, nullptr);
    HWND other = nullptr;
    EXPECT_EQ(CheckMapPrinter(m_map, L"KAVRO ZJ5000 series", kAppStatusWindow, first, &other),
              kMapMayShow);
    EXPECT_EQ(Name(0), L"KAVRO ZJ5000 series");
    EXPECT_EQ(First(1), 255) << "the end marker moved on";

    HWND second = NewWindow();
    // The name is matched without regard to case.
    EXPECT_EQ(CheckMapPrinter(m_map, L"kavro zj5000 SERIES", 2, second, &other), kMapAlreadyShown)
        << "names differing in case share a slot; application 2 is the status window";
    EXPECT_EQ(other, first);
    // A different application of the same printer gets its own entry and may show.
    EXPECT_EQ(CheckMapPrinter(m_map, L"KAVRO ZJ5000 series", kAppTray, second, &other), kMapMayShow)
        << "another application of the same printer";

    DestroyWindow(first);  // the window closed without clearing its entry
    // The recorded window is gone, so the entry counts as stale and the second window takes it
    // over.
    EXPECT_EQ(CheckMapPrinter(m_map, L"KAVRO ZJ5000 series", kAppStatusWindow, second, &other),
              kMapMayShow)
        << "a stale window is taken over";
    // Application number 7 also gets kMapAlreadyShown while second is live.
    EXPECT_EQ(CheckMapPrinter(m_map, L"KAVRO ZJ5000 series", 7, second, &other), kMapAlreadyShown);
    DestroyWindow(second);
}

TEST_F(MonitorMap, AFreedSlotIsReusedBeforeTheEndMarkerMoves) {
    HWND window = NewWindow();
    // A null pointer for the other window is accepted.
    ASSERT_EQ(CheckMapPrinter(m_map, L"A", kAppPreferences, window, nullptr), kMapMayShow);
    ASSERT_EQ(CheckMapPrinter(m_map, L"B", kAppPreferences, window, nullptr), kMapMayShow);
    ClearMapWindow(m_map, L"A", L"", kAppPreferences);
    // A's only window was cleared, so slot 0 reads as free.
    EXPECT_EQ(First(0), 0) << "the slot without windows is free";
    EXPECT_EQ(CheckMapPrinter(m_map, L"C", kAppTray, window, nullptr), kMapMayShow);
    EXPECT_EQ(Name(0), L"C");
    // C reuses slot 0, B stays in slot 1, and the end marker stays at slot 2.
    EXPECT_EQ(First(2), 255);
    // A slot keeps its name while another application still has a window there.
    ASSERT_EQ(CheckMapPrinter(m_map, L"C", kAppPreferences, window, nullptr), kMapMayShow);
    ClearMapWindow(m_map, L"C", L"", kAppTray);
    // Clearing the tray entry leaves C's name, because its preferences window is still recorded.
    EXPECT_EQ(Name(0), L"C");
    DestroyWindow(window);
}

TEST_F(MonitorMap, NamesThatDoNotFitAndAFullMapAreRefused) {
    // 519 characters is the longest name accepted; one more is refused.
    EXPECT_EQ(CheckMapPrinter(m_map, std::wstring(520, L'x'), kAppTray, nullptr, nullptr),
              kMapUnusable);
    EXPECT_EQ(CheckMapPrinter(m_map, std::wstring(519, L'x'), kAppTray, nullptr, nullptr),
              kMapMayShow);
    // Slot 0 holds the long name and P1 to P498 fill slots 1 to 498, which leaves the end marker
    // in slot 499 and no room for a new name.
    for (int i = 1; i < 499; ++i) {
        ASSERT_EQ(CheckMapPrinter(m_map, L"P" + std::to_wstring(i), kAppTray, nullptr, nullptr),
                  kMapMayShow)
            << i;
    }
    EXPECT_EQ(First(499), 255);
    EXPECT_EQ(CheckMapPrinter(m_map, L"One too many", kAppTray, nullptr, nullptr), kMapUnusable);
    EXPECT_EQ(CheckMapPrinter(m_map, L"P7", kAppTray, nullptr, nullptr), kMapMayShow)
        << "names already there still work";
}

TEST(MonitorMapByPrinter, TheTrayProgramRecordsItsWindowAfterTheCheck) {
    zeltest::EnsureSampleDriver();
    zeltest::ScopedInstallData installData(
        {{"MapFileName", "\"ZelTestMapFile_" + std::to_string(GetCurrentProcessId()) + "\""}});
    // -1 means no map exists yet for the printer.
    EXPECT_EQ(SethWindow(zelkit::kSamplePrinterName, L"", nullptr), -1) << "no map yet";
    HANDLE map = nullptr;
    HWND other = nullptr;
    // An all-ones handle stands in during the check, before the tray's real window exists;
    // SethWindow records the real one afterwards.
    const HWND placeholder = reinterpret_cast<HWND>(~uintptr_t{0});
    ASSERT_EQ(MultiExecuteCheck(zelkit::kSamplePrinterName, L"FILE:", kAppTray, placeholder, &other,
                                &map),
              kMapMayShow);
    ASSERT_NE(map, nullptr);
    HWND tray = NewWindow();
    // 0 means the tray window was recorded in the printer's slot.
    EXPECT_EQ(SethWindow(zelkit::kSamplePrinterName, L"", tray), 0);
    EXPECT_EQ(SethWindow(L"Another Printer", L"", tray), -1)
        << "a printer without the driver's map name looks in the default map";

    HANDLE secondMap = nullptr;
    EXPECT_EQ(MultiExecuteCheck(zelkit::kSamplePrinterName, L"FILE:", kAppTray, placeholder, &other,
                                &secondMap),
              kMapAlreadyShown);
    // The second check finds the window that SethWindow recorded, not the placeholder.
    EXPECT_EQ(other, tray);
    CloseHandle(secondMap);
    ClearMapWindow(map, zelkit::kSamplePrinterName, L"", kAppTray);
    CloseHandle(map);
    DestroyWindow(tray);
}

TEST(MonitorMapLockName, KeepsTheNamespaceAndGivesAValidObjectName) {
    const std::pair<const wchar_t*, const wchar_t*> names[] = {
        {L"ZelV5MapFile_Ink", L"ZelMonitorMapLock_ZelV5MapFile_Ink"},
        {L"Local\\ZelMap", L"Local\\ZelMonitorMapLock_ZelMap"},
        {L"Global\\ZelMap", L"Global\\ZelMonitorMapLock_ZelMap"},
        {L"local\\ZelMap", L"ZelMonitorMapLock_local/ZelMap"},
        {L"Local\\Kavro\\ZelMap", L"Local\\ZelMonitorMapLock_Kavro/ZelMap"},
        {L"Kavro\\ZelMap", L"ZelMonitorMapLock_Kavro/ZelMap"},
        {L"Localmap", L"ZelMonitorMapLock_Localmap"},
    };
    for (const auto& name : names) {
        const std::wstring lock = MonitorMapLockName(name.first);
        EXPECT_EQ(lock, name.second);
        // "Global\" may need a privilege that a test does not have; the name is still valid.
        HANDLE mutex = CreateMutexW(nullptr, FALSE, lock.c_str());
        EXPECT_TRUE(mutex != nullptr || GetLastError() == ERROR_ACCESS_DENIED) << lock;
        if (mutex != nullptr) CloseHandle(mutex);
    }
}

TEST(MonitorMapByPrinter, AMapNameInTheSessionNamespaceWorks) {
    zeltest::EnsureSampleDriver();
    zeltest::ScopedInstallData installData(
        {{"MapFileName",
          "\"Local\\ZelTestMapFile_" + std::to_string(GetCurrentProcessId()) + "\""}});
    HANDLE map = nullptr;
    HWND other = nullptr;
    HWND window = NewWindow();
    ASSERT_EQ(MultiExecuteCheck(zelkit::kSamplePrinterName, L"FILE:", kAppStatusWindow, window,
                                &other, &map),
              kMapMayShow);
    HANDLE named = OpenFileMappingW(
        FILE_MAP_READ, FALSE,
        (L"Local\\ZelTestMapFile_" + std::to_wstring(GetCurrentProcessId())).c_str());
    EXPECT_NE(named, nullptr) << "the map itself is in the namespace";
    if (named != nullptr) CloseHandle(named);
    ClearMapWindow(map, zelkit::kSamplePrinterName, L"", kAppStatusWindow);
    CloseHandle(map);
    DestroyWindow(window);
}

TEST(PrintingMarker, ExistsWhileThePrintingSideHoldsIt) {
    EXPECT_FALSE(IsPrinterPrinting(L"\\\\server\\ZJ"));
    // The marker's name is ZLMS_ followed by the printer name with its backslashes turned into
    // slashes.
    HANDLE marker = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                       L"ZLMS_//server/ZJ");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(IsPrinterPrinting(L"\\\\server\\ZJ"));
    // Closing the only handle destroys the named object, so the printer no longer counts as
    // printing.
    CloseHandle(marker);
    EXPECT_FALSE(IsPrinterPrinting(L"\\\\server\\ZJ"));
}

}  // namespace
}  // namespace zel
