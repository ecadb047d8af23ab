// The tray menu's maintenance utility calls against ZJMAINT.DLL, and its extra items on a real
// menu.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/shell_actions.h"
#include "tray/extension_menu.h"
#include "tray/maintenance_call.h"

namespace zel {
namespace {

// Keeping find_last_of + 1 leaves the trailing backslash, giving "<test program
// folder>\kit\<name>".
std::wstring KitLibrary(const wchar_t* name) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder + L"kit\\" + name;
}

// Each test gets its own call log, printer name and environment for the stand-in library.
class MaintenanceCallTest : public ::testing::Test {
  protected:
    // Every test uses the same log name in the temp folder. The log is deleted here so each test
    // starts from an empty one. The block and fault variables are cleared so a value left by
    // another test does not change the library's behaviour.
    void SetUp() override {
        wchar_t folder[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        m_logPath = std::wstring(folder) + L"zel_maint_calls.txt";
        DeleteFileW(m_logPath.c_str());
        SetEnvironmentVariableW(L"ZEL_MAINT_CALLS", m_logPath.c_str());
        SetEnvironmentVariableW(L"ZEL_MAINT_BLOCK", nullptr);
        SetEnvironmentVariableW(L"ZEL_MAINT_FAULT", nullptr);
    }
    void TearDown() override {
        // Thread-start failure is switched off here as well, so a failing case cannot leave later
        // tests unable to start workers.
        CUtyCall::FailThreadStartsForTests(false);
        SetEnvironmentVariableW(L"ZEL_MAINT_CALLS", nullptr);
        SetEnvironmentVariableW(L"ZEL_MAINT_BLOCK", nullptr);
        SetEnvironmentVariableW(L"ZEL_MAINT_FAULT", nullptr);
        DeleteFileW(m_logPath.c_str());
    }

    // A missing log reads as no lines, which WaitForCalls treats as "not yet".
    std::vector<std::string> Calls() const {
        std::ifstream file(std::string(m_logPath.begin(), m_logPath.end()));
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }

    bool WaitForCalls(size_t count) const {
        // The loop polls up to 500 times 10 ms, about 5 seconds, for at least count lines to
        // appear in the log.
        for (int i = 0; i < 500; ++i) {
            if (Calls().size() >= count) return true;
            Sleep(10);
        }
        return false;
    }

    std::wstring m_logPath;
};

// True when the call has given its semaphore back within a few seconds. When it has not, the
// semaphore is given back here so that the failure shows instead of a hang.
bool EndsInTime(CUtyCall& call, const std::wstring& printer) {
    // The loop polls about 3 seconds. On success, WaitForEnd only collects the call that has
    // already finished.
    for (int i = 0; i < 300; ++i) {
        if (!call.IsRunning()) {
            call.WaitForEnd();
            return true;
        }
        Sleep(10);
    }
    HANDLE semaphore =
        OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, (L"ZEL_UtyCall_OBJ_" + printer).c_str());
    if (semaphore) {
        ReleaseSemaphore(semaphore, 1, nullptr);
        CloseHandle(semaphore);
    }
    call.WaitForEnd();
    return false;
}

TEST_F(MaintenanceCallTest, HeadCleaningRunsOnAWorkerAndASecondCallWaitsItsTurn) {
    // Backslashes in the printer name would make the semaphore's name invalid.
    const std::wstring printer = L"\\\\server\\Zel Printer";
    // The event is manual-reset and starts unset. ZEL_MAINT_BLOCK tells the library to wait on it
    // inside the entry, which keeps the call running until SetEvent.
    HANDLE block = CreateEventW(nullptr, TRUE, FALSE, L"ZEL_MAINT_TEST_BLOCK");
    ASSERT_NE(block, nullptr);
    SetEnvironmentVariableW(L"ZEL_MAINT_BLOCK", L"ZEL_MAINT_TEST_BLOCK");

    CUtyCall call(printer, nullptr);
    EXPECT_FALSE(call.IsRunning());
    ASSERT_TRUE(call.Start(KitLibrary(L"ZJMAINT.DLL") + L" /U2"));
    ASSERT_TRUE(WaitForCalls(2));
    EXPECT_EQ(Calls()[1], "UtCleanHeadW\t\\\\server\\Zel Printer");

    // Held while the call blocks: here and for another object of the same printer.
    EXPECT_TRUE(call.IsRunning());
    CUtyCall other(printer, nullptr);
    // A second object for the same printer also reports running, so the busy state follows the
    // printer across objects, not a single object.
    EXPECT_TRUE(other.IsRunning());
    EXPECT_FALSE(call.Start(KitLibrary(L"ZJMAINT.DLL") + L" /U1"));
    EXPECT_FALSE(other.Start(KitLibrary(L"ZJMAINT.DLL") + L" /U1"));
    // A different printer is not affected by the first printer's running call.
    EXPECT_FALSE(CUtyCall(L"Another printer", nullptr).IsRunning());

    SetEvent(block);
    call.WaitForEnd();
    CloseHandle(block);
    EXPECT_FALSE(call.IsRunning());
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"load", "UtCleanHeadW\t\\\\server\\Zel Printer", "free"}));
    SetEnvironmentVariableW(L"ZEL_MAINT_BLOCK", nullptr);
    // The log is not cleared, so this call's lines follow the first three: index 3 is "load", 4 is
    // the entry for /U11 and 5 is "free".
    ASSERT_TRUE(other.Start(KitLibrary(L"ZJMAINT.DLL") + L" /U11"));
    other.WaitForEnd();
    EXPECT_EQ(Calls().back(), "free");
    EXPECT_EQ(Calls()[4], "UtAutoCleanHeadW\t\\\\server\\Zel Printer");
}

TEST_F(MaintenanceCallTest, NumbersWithoutACallLoadAndFreeTheLibraryOnly) {
    CUtyCall call(L"Zel Printer", nullptr);
    // These numbers select no entry, yet each start still loads and frees the library.
    for (const wchar_t* number : {L" /U5", L" /U13", L" /U99"}) {
        ASSERT_TRUE(call.Start(KitLibrary(L"ZJMAINT.DLL") + number));
        call.WaitForEnd();
    }
    EXPECT_EQ(Calls(), (std::vector<std::string>{"load", "free", "load", "free", "load", "free"}));
}

TEST_F(MaintenanceCallTest, EveryFailedCallGivesTheSemaphoreBack) {
    // The started field says what Start must return. A missing library, a missing entry or a fault
    // inside the entry still start a worker, which then fails. A failed thread start or a command
    // without /U make Start return false at once.
    struct Case {
        const char* what;
        std::wstring command;
        bool threadStartFails;
        const wchar_t* faultingEntry;
        bool started;
    } cases[] = {
        {"library missing", KitLibrary(L"NOSUCH.DLL") + L" /U2", false, nullptr, true},
        {"entry missing", KitLibrary(L"ZJMAINTBAD.DLL") + L" /U2", false, nullptr, true},
        {"fault inside", KitLibrary(L"ZJMAINT.DLL") + L" /U3", false, L"UtAlignGapW", true},
        {"thread start fails", KitLibrary(L"ZJMAINT.DLL") + L" /U1", true, nullptr, false},
        {"no /U", KitLibrary(L"ZJMAINT.DLL") + L" /X1", false, nullptr, false},
    };
    CUtyCall call(L"Zel Printer", nullptr);
    for (const Case& c : cases) {
        CUtyCall::FailThreadStartsForTests(c.threadStartFails);
        SetEnvironmentVariableW(L"ZEL_MAINT_FAULT", c.faultingEntry);
        EXPECT_EQ(call.Start(c.command), c.started) << c.what;
        EXPECT_TRUE(EndsInTime(call, L"Zel Printer")) << c.what;
        CUtyCall::FailThreadStartsForTests(false);
        SetEnvironmentVariableW(L"ZEL_MAINT_FAULT", nullptr);

        // Clearing the log means only the follow-up /U1 call's lines are compared, and that call
        // succeeds only if the failed case gave the semaphore back.
        DeleteFileW(m_logPath.c_str());
        ASSERT_TRUE(call.Start(KitLibrary(L"ZJMAINT.DLL") + L" /U1")) << c.what;
        call.WaitForEnd();
        EXPECT_EQ(Calls(), (std::vector<std::string>{
                               "load", "UtPrintNozzleTestPatternW\tZel Printer", "free"}))
            << c.what;
        DeleteFileW(m_logPath.c_str());
    }
}

// The "\Menu" key and the driver's values as a table.
class TableSource : public ExtensionMenuSource {
  public:
    std::map<int, std::wstring> commands;
    std::wstring separators;
    std::map<std::wstring, std::wstring> driverValues;
    bool inkOrderEnabled = false;
    std::wstring utilityName;

    std::wstring CommandText(int id) override {
        auto found = commands.find(id);
        // An id with no command text gives an empty string, which OnUniAux answers with kNothing.
        return found == commands.end() ? L"" : found->second;
    }
    std::wstring Separators() override { return separators; }
    // operator[] gives an empty text for a name not in the table.
    std::wstring DriverValue(const std::wstring& name) override { return driverValues[name]; }
    bool InkOrderEnabled() override { return inkOrderEnabled; }
    std::wstring UtilityName() override { return utilityName; }
};

class TableResources : public ExtensionItemResources {
  public:
    std::wstring Text(int id) override { return L"Item " + std::to_wstring(id); }
    HBITMAP Bitmap(int id) override {
        // Only item 920 gets a bitmap: a 16 by 16, 32-bit bitmap with no initial bits. Every other
        // item has none.
        return id == 920 ? CreateBitmap(16, 16, 1, 32, nullptr) : nullptr;
    }
};

std::unique_ptr<TableSource> SampleSource(bool inkOrderEnabled) {
    auto source = std::make_unique<TableSource>();
    // These lines cover each command form the menu handles: a library with /U, a quoted program
    // with arguments, the ink-order program, a %s-prefixed program name, and program|parameters.
    source->commands = {{920, L"C:\\Drv\\ZJMAINT.DLL /U2"},
                        {921, L"\"C:\\Program Files\\Drv\\tool.exe\" /x"},
                        {925, L"C:\\Drv\\zlorder.exe /Menu"},
                        {930, L"%szlupd.exe /auto"},
                        {960, L"prog|a b"}};
    // Separators are placed before the second and the fourth item actually added.
    source->separators = L"2,4";
    source->driverValues = {{L"DepExe", L"C:\\Drv\\ZLORDER.EXE"},
                            {L"DriverUpdateName", L"C:\\Up Date\\zlupd.exe"}};
    source->inkOrderEnabled = inkOrderEnabled;
    source->utilityName = L"ZJMAINT.DLL";
    return source;
}

// Item identifiers of the menu, 0 for a separator.
std::vector<int> MenuLayout(HMENU menu) {
    std::vector<int> layout;
    // Items are read by position. Every item that is not a separator must be owner-drawn.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        layout.push_back((info.fType & MFT_SEPARATOR) ? 0 : static_cast<int>(info.wID));
        if (!(info.fType & MFT_SEPARATOR)) {
            EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
        }
    }
    return layout;
}

TEST(ExtensionMenu, ItemsAndSeparatorsFollowTheItemsActuallyAdded) {
    struct Case {
        bool inkOrderEnabled;
        std::vector<int> layout;
    } cases[] = {
        // Separators before the second and the fourth item added.
        {true, {0, 920, 0, 921, 925, 0, 930, 960}},
        // Without the ink-order links the ink-order item is left out and the count moves on.
        {false, {0, 920, 0, 921, 930, 0, 960}},
    };
    // Both layouts also begin with a separator ahead of the first added item.
    for (const Case& c : cases) {
        ExtensionMenu extension(SampleSource(c.inkOrderEnabled), L"Zel Printer", L"Zel Driver",
                                L"ZL-100", false, nullptr);
        TableResources resources;
        HMENU menu = CreatePopupMenu();
        extension.AddExMenu(menu, resources);
        EXPECT_EQ(MenuLayout(menu), c.layout);
        // The ink-order item's id is reported even when the item was left off the menu.
        EXPECT_EQ(extension.InkOrderItemId(), 925);
        EXPECT_EQ(extension.ItemText(921), L"Item 921");
        DestroyMenu(menu);
    }
}

TEST(ExtensionMenu, ChosenItemsSayWhatToStart) {
    ExtensionMenu extension(SampleSource(true), L"Zel Printer", L"Zel Driver", L"ZL-100", false,
                            nullptr);
    TableResources resources;
    HMENU menu = CreatePopupMenu();
    // AddExMenu runs first because it is where the extension learns the names it resolves later.
    extension.AddExMenu(menu, resources);
    DestroyMenu(menu);

    const MenuAction utility = extension.OnUniAux(920, L"USB001");
    EXPECT_EQ(utility.kind, MenuAction::Kind::kUtilityCall);
    EXPECT_EQ(utility.commandText, L"C:\\Drv\\ZJMAINT.DLL /U2");

    // The quoted path is split from its arguments. The parameter text is the arguments followed by
    // the /P, /M, /D and /O lines for the printer, model, driver and port.
    const MenuAction program = extension.OnUniAux(921, L"USB001");
    EXPECT_EQ(program.kind, MenuAction::Kind::kStartWithParameterFile);
    EXPECT_EQ(program.program, L"C:\\Program Files\\Drv\\tool.exe");
    EXPECT_EQ(program.parameterText,
              L"/x\n/P \"Zel Printer\"\n/M \"ZL-100\"\n/D \"Zel Driver\"\n/O \"USB001\"");

    // The %s-prefixed command resolves to the driver's DriverUpdateName value, which keeps the
    // space in its folder name.
    const MenuAction update = extension.OnUniAux(930, L"USB001");
    EXPECT_EQ(update.kind, MenuAction::Kind::kShellOpen);
    EXPECT_EQ(update.program, L"C:\\Up Date\\zlupd.exe");
    EXPECT_EQ(update.parameters, L"/auto");

    // The text before '|' is the program and the text after it is the parameters.
    const MenuAction shell = extension.OnUniAux(960, L"USB001");
    EXPECT_EQ(shell.kind, MenuAction::Kind::kShellOpen);
    EXPECT_EQ(shell.program, L"prog");
    EXPECT_EQ(shell.parameters, L"a b");

    // Ids without a command, such as 940 and 900, give kNothing.
    EXPECT_EQ(extension.OnUniAux(940, L"USB001").kind, MenuAction::Kind::kNothing);
    EXPECT_EQ(extension.OnUniAux(900, L"USB001").kind, MenuAction::Kind::kNothing);
}

// The shell's part of a chosen item goes through the shell seam, never straight to the shell.
class ShellOpenRecorder : public ShellActions {
  public:
    std::vector<std::wstring> opened;
    INT_PTR answer = 42;
    INT_PTR OpenAddress(HWND, const std::wstring&) override { return 0; }
    INT_PTR OpenProgram(HWND, const std::wstring& program,
                        const std::wstring& parameters) override {
        opened.push_back(program + L"|" + parameters);
        return answer;
    }
    bool OpenPrinterQueue(HWND, const std::wstring&) override { return false; }
    HWND HtmlHelp(HWND, const std::wstring&, UINT, DWORD_PTR) override { return nullptr; }
    bool WinHelp(HWND, const std::wstring&, UINT, ULONG_PTR) override { return false; }
};

TEST(ExtensionMenu, ShellItemsOpenThroughTheShellSeam) {
    ExtensionMenu extension(SampleSource(true), L"Zel Printer", L"Zel Driver", L"ZL-100", false,
                            nullptr);
    TableResources resources;
    HMENU menu = CreatePopupMenu();
    extension.AddExMenu(menu, resources);  // learns the update program's name
    DestroyMenu(menu);
    ShellOpenRecorder shell;
    SetShellActionsForTests(&shell);
    CUtyCall utility(L"Zel Printer", nullptr);
    // With the recorder's answers, 42 makes RunMenuAction report success and 2 makes it report
    // failure; both opens are still recorded.
    EXPECT_TRUE(RunMenuAction(extension.OnUniAux(960, L"USB001"), nullptr, utility));
    shell.answer = 2;  // file not found
    EXPECT_FALSE(RunMenuAction(extension.OnUniAux(930, L"USB001"), nullptr, utility));
    SetShellActionsForTests(nullptr);
    EXPECT_EQ(shell.opened,
              (std::vector<std::wstring>{L"prog|a b", L"C:\\Up Date\\zlupd.exe|/auto"}));
}

TEST(ExtensionMenu, MeasuresOnlyItsOwnItems) {
    ExtensionMenu extension(SampleSource(true), L"Zel Printer", L"Zel Driver", L"ZL-100", false,
                            nullptr);
    TableResources resources;
    HMENU menu = CreatePopupMenu();
    extension.AddExMenu(menu, resources);
    MEASUREITEMSTRUCT item = {};
    item.CtlType = ODT_MENU;
    item.itemID = 921;
    // Item 921 is measured at least as wide as a check mark and exactly one menu line high.
    ASSERT_TRUE(extension.OnMeasureItem(nullptr, &item));
    EXPECT_GT(item.itemWidth, static_cast<UINT>(GetSystemMetrics(SM_CXMENUCHECK)));
    EXPECT_EQ(item.itemHeight, static_cast<UINT>(GetSystemMetrics(SM_CYMENU)));
    item.itemID = 901;
    // Item 901 was not added by the extension, so it returns false and leaves the item for other
    // handlers.
    EXPECT_FALSE(extension.OnMeasureItem(nullptr, &item));
    DestroyMenu(menu);
}

}  // namespace
}  // namespace zel
