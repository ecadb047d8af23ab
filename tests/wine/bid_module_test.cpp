// The bidirectional library's generation from the install data, shared-printer routing and the
// agent's permission from the machine registry, and the status agent's control library through
// ZJAGENT.DLL: its operations, results, worker thread and a library lacking an entry.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comm/agent_control.h"
#include "comm/bid_module_check.h"
#include "foundation/registry_key.h"
#include "foundation/text_convert.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace {

using zelkit::kSampleDriverName;
using zelkit::kSamplePrinterName;

// Machine keys read by the routing and agent checks: the first holds the keys of the first two
// generations, the second those of the fourth, and the third generation gets no from both in every
// case below.
constexpr wchar_t kBdPrinterKey[] = L"Software\\KAVRO\\BDPrinter";
constexpr wchar_t kBdPrinter4Key[] = L"Software\\KAVRO\\BDPrinter4";

// Deletes a tree under the parent key by cutting that parent's path off the argument, so the
// argument must begin with exactly that parent path.
void DeleteMachineTree(const wchar_t* subKey) {
    zel::RegistryKey(HKEY_LOCAL_MACHINE, L"Software\\KAVRO", false, KEY_ALL_ACCESS)
        .DeleteKeyTree(std::wstring(subKey).substr(wcslen(L"Software\\KAVRO\\")));
}

// Only the key's existence matters to the tests; the assert fails with its path when it cannot be
// made.
void CreateMachineKey(const std::wstring& subKey) {
    zel::RegistryKey key(HKEY_LOCAL_MACHINE, subKey, true);
    ASSERT_TRUE(key.IsOpen()) << zel::ToUtf8(subKey);
}

void SetMachineDword(const std::wstring& subKey, const wchar_t* name, DWORD value) {
    zel::RegistryKey key(HKEY_LOCAL_MACHINE, subKey, true);
    ASSERT_TRUE(key.SetDword(name, value));
}

void SetMachineString(const std::wstring& subKey, const wchar_t* name, const std::wstring& text) {
    zel::RegistryKey key(HKEY_LOCAL_MACHINE, subKey, true);
    ASSERT_TRUE(key.SetString(name, text));
}

// A kit library's full path in double quotes, the form the install data gives library values in,
// as the quoted names below show.
std::string KitLibrary(const wchar_t* file) {
    return "\"" + zel::ToUtf8(zelkit::DefaultSampleSourceFolder() + file) + "\"";
}

// The routing and agent keys exist only while a test makes them.
class BidModule : public ::testing::Test {
  protected:
    // Both trees are cleared before and after each test, so keys made by one test never decide
    // another's answer.
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        DeleteMachineTree(kBdPrinterKey);
        DeleteMachineTree(kBdPrinter4Key);
    }
    void TearDown() override {
        DeleteMachineTree(kBdPrinterKey);
        DeleteMachineTree(kBdPrinter4Key);
    }
};

TEST_F(BidModule, GenerationComesFromTheVersionElseTheLibraryFile) {
    struct Case {
        const char* version;  // nullptr: no value
        const char* file;     // nullptr: no value
        int generation;
    };
    // A nonzero version decides even against the file (1 with BDAPI4.DLL gives 1, and 7 gives 4).
    // Version 0 or none falls back to the library's name, matched only in capitals (bdapi4.dll
    // gives 1), and version 0 without a file gives the first generation.
    const Case cases[] = {
        {"7", "\"BDAPI.DLL\"", 4},      {"4", nullptr, 4},
        {"3", "\"BDAPI4.DLL\"", 3},     {"2", nullptr, 2},
        {"1", "\"BDAPI4.DLL\"", 1},     {"0", "\"BDAPI4.DLL\"", 4},
        {nullptr, "\"BDAPI3.DLL\"", 3}, {"0", "\"BDAPI2.DLL\"", 2},
        {"0", "\"bdapi4.dll\"", 1},     {"0", nullptr, 1},
    };
    for (const Case& c : cases) {
        // A nullptr case value becomes nullopt, so that value is left out of the install data
        // rather than set empty.
        zeltest::ScopedInstallData data(
            {{"BDAPI_VERSION", c.version ? std::optional<std::string>(c.version) : std::nullopt},
             {"BDAPI32", c.file ? std::optional<std::string>(c.file) : std::nullopt}});
        EXPECT_EQ(zel::CCheckBid(kSampleDriverName, kSamplePrinterName).Generation(), c.generation)
            << (c.version ? c.version : "-") << " " << (c.file ? c.file : "-");
    }
    // Either name missing: the first generation, whatever the data says.
    zeltest::ScopedInstallData fourth({{"BDAPI_VERSION", "4"}});
    EXPECT_EQ(zel::CCheckBid(kSampleDriverName, L"").Generation(), 1);
    EXPECT_EQ(zel::CCheckBid(L"", kSamplePrinterName).Generation(), 1);
}

TEST_F(BidModule, SharingIsRoutedByTheKeyOfEachGeneration) {
    const std::wstring router = std::wstring(kBdPrinterKey) + L"\\BDRequestRouter";
    const std::wstring share4 = std::wstring(kBdPrinter4Key) + L"\\SHARE4";
    auto routed = [](const char* version) {
        zeltest::ScopedInstallData data({{"BDAPI_VERSION", version}});
        return zel::CCheckBid(kSampleDriverName, kSamplePrinterName).IsShareRouted();
    };
    for (const char* version : {"1", "2", "3", "4"}) EXPECT_FALSE(routed(version)) << version;

    // A BDP value of Share in the router key serves the first two generations, while the fourth
    // only needs its SHARE4 key to exist.
    SetMachineString(router, L"BDP03", L"Share");
    CreateMachineKey(share4);
    EXPECT_TRUE(routed("1"));
    EXPECT_TRUE(routed("2"));
    EXPECT_FALSE(routed("3")) << "the third generation never routes sharing";
    EXPECT_TRUE(routed("4"));

    DeleteMachineTree(kBdPrinter4Key);
    EXPECT_FALSE(routed("4")) << "the fourth generation asks only its own key";
    // The router key still serves the second generation on its own.
    EXPECT_TRUE(routed("2"));
}

// Values that do not fit the walk's buffers, an unnamed one and near misses come first; the
// router value that counts comes last and is still found.
TEST_F(BidModule, TheRouterWalkLooksAtEveryValue) {
    const std::wstring router = std::wstring(kBdPrinterKey) + L"\\BDRequestRouter";
    SetMachineString(router, L"ANameLongerThanFifteenCharacters", L"SHARE");
    SetMachineString(router, L"BDP00", std::wstring(40, L'x'));
    SetMachineString(router, L"", L"SHARE");
    SetMachineString(router, L"BDP1", L"SHARE");
    SetMachineString(router, L"BDPX1", L"SHARE");
    SetMachineDword(router, L"BDP02", 1);
    SetMachineString(router, L"BDP05", L"LOCAL");
    // Nothing so far counts: an overlong name or value, an unnamed value, the near-miss names BDP1
    // and BDPX1, a number instead of text, and a text other than share.
    EXPECT_FALSE(zel::RouterKeyRoutesSharing());
    // Lower-case share counts, like Share in the routing test, so the text is compared without
    // regard to case.
    SetMachineString(router, L"BDP07", L"share");
    std::vector<std::wstring> order;
    {
        zel::RegistryKey key(HKEY_LOCAL_MACHINE, router, false, KEY_READ);
        // The names are read in the registry's own enumeration order, which need not be creation
        // order; the asserts below confirm the walk really meets the unfitting values before
        // BDP07, else this test would not show that it goes on past them.
        for (DWORD index = 0; index < 9; ++index) order.push_back(key.EnumValue(index));
    }
    const auto position = [&](const std::wstring& name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    ASSERT_LT(position(L"ANameLongerThanFifteenCharacters"), position(L"BDP07"))
        << "the walk meets the value that does not fit before the one that counts";
    ASSERT_LT(position(L"BDP00"), position(L"BDP07"));
    EXPECT_TRUE(zel::RouterKeyRoutesSharing());
}

TEST_F(BidModule, MonitoringIsAllowedByTheKeyOfEachGeneration) {
    auto allowed = [](const char* version) {
        zeltest::ScopedInstallData data({{"BDAPI_VERSION", version}});
        return zel::CCheckBid(kSampleDriverName, kSamplePrinterName).IsAllowMonitoring();
    };
    for (const char* version : {"1", "2", "3", "4"}) EXPECT_FALSE(allowed(version)) << version;

    // The first generation only needs its SAgent key to exist; the second and fourth read
    // AllowMonitoring, which refuses at 0.
    CreateMachineKey(std::wstring(kBdPrinterKey) + L"\\SAgent");
    SetMachineDword(std::wstring(kBdPrinterKey) + L"\\SAgent2", L"AllowMonitoring", 0);
    SetMachineDword(std::wstring(kBdPrinter4Key) + L"\\SAgent4", L"AllowMonitoring", 0);
    EXPECT_TRUE(allowed("1"));
    EXPECT_FALSE(allowed("2"));
    EXPECT_FALSE(allowed("4"));

    // A value of 2 allows the second generation and 1 the fourth, so the second does not require
    // exactly 1; the third stays refused with every key present.
    SetMachineDword(std::wstring(kBdPrinterKey) + L"\\SAgent2", L"AllowMonitoring", 2);
    SetMachineDword(std::wstring(kBdPrinter4Key) + L"\\SAgent4", L"AllowMonitoring", 1);
    EXPECT_TRUE(allowed("2"));
    EXPECT_FALSE(allowed("3"));
    EXPECT_TRUE(allowed("4"));
}

// ZJAGENT.DLL's state file, call log and chosen answers for one test.
class Agent : public BidModule {
  protected:
    void SetUp() override {
        BidModule::SetUp();
        // Names carry the process id so that concurrent test processes do not share files;
        // deleting them first means each test starts with no agent installed and an empty log.
        const std::wstring stem =
            zeltest::TempFolder() + L"zeltest-agent-" + std::to_wstring(GetCurrentProcessId());
        m_state = stem + L".state";
        m_calls = stem + L".calls";
        DeleteFileW(m_state.c_str());
        DeleteFileW(m_calls.c_str());
        SetEnvironmentVariableW(L"ZEL_AGENT_STATE", m_state.c_str());
        SetEnvironmentVariableW(L"ZEL_AGENT_CALLS", m_calls.c_str());
        // A message-only window for the results a worker posts; it belongs to this thread, so
        // WaitForMessage can peek its queue here.
        m_window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        DestroyWindow(m_window);
        // Every variable a test may set is cleared, so answers, delays and faults do not carry
        // into the next test.
        for (const wchar_t* name : {L"ZEL_AGENT_STATE", L"ZEL_AGENT_CALLS", L"ZEL_AGENT_RESULT",
                                    L"ZEL_AGENT_DELAY", L"ZEL_AGENT_FAULT"}) {
            SetEnvironmentVariableW(name, nullptr);
        }
        DeleteFileW(m_state.c_str());
        DeleteFileW(m_calls.c_str());
        BidModule::TearDown();
    }

    // Install data for the fourth generation with the given agent type and control library; a
    // nullptr leaves that value out, and a library is given as a quoted kit path.
    static zeltest::ScopedInstallData AgentData(const char* type, const wchar_t* library) {
        return zeltest::ScopedInstallData(
            {{"BDAPI_VERSION", "4"},
             {"SAgentType", type ? std::optional<std::string>(type) : std::nullopt},
             {"SAgentControlDll",
              library ? std::optional<std::string>(KitLibrary(library)) : std::nullopt}});
    }

    // The log's lines, each split at its tabs.
    std::vector<std::vector<std::string>> Calls() const {
        std::vector<std::vector<std::string>> lines;
        std::istringstream in(zeltest::ReadFileBytes(m_calls));
        std::string line;
        // Fields the tests read: 0 the entry called, 1 the driver name, 2 a further value and 3
        // the calling thread's id.
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::istringstream split(line);
            std::string field;
            while (std::getline(split, field, '\t')) fields.push_back(field);
            lines.push_back(fields);
        }
        return lines;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> entries;
        // at(0) throws on a line with no fields, failing the test instead of reading past the
        // vector.
        for (const auto& line : Calls()) entries.push_back(line.at(0));
        return entries;
    }
    void SetState(const char* state) { zeltest::WriteFileBytes(m_state, state); }
    // A missing state file reads as not installed, the text the uninstall checks compare with.
    std::string State() const {
        return GetFileAttributesW(m_state.c_str()) == INVALID_FILE_ATTRIBUTES
                   ? "not installed"
                   : zeltest::ReadFileBytes(m_state);
    }

    // The next message for the window within the wait.
    std::optional<MSG> WaitForMessage(UINT message, int milliseconds = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        MSG got{};
        while (std::chrono::steady_clock::now() < end) {
            // PM_REMOVE takes each message off the queue, so two calls in a row return two
            // separate posts; between polls the thread sleeps 10 ms until the deadline passes.
            if (PeekMessageW(&got, m_window, message, message, PM_REMOVE)) return got;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    std::wstring m_state;
    std::wstring m_calls;
    HWND m_window = nullptr;
    // Message the worker is asked to post; wParam carries the operation and lParam its result, as
    // the worker test checks.
    static constexpr UINT kDone = WM_USER + 11;
};

TEST_F(Agent, BindsOnlyTheDriversFullAgentLibrary) {
    struct Case {
        const char* name;
        const char* type;
        const wchar_t* library;
    };
    const Case refused[] = {
        {"no agent type", nullptr, L"ZJAGENT.DLL"},
        {"agent type 2", "2", L"ZJAGENT.DLL"},
        {"no library", "1", nullptr},
        {"library missing", "1", L"NOSUCH.DLL"},
        {"library without CheckSAgent", "1", L"ZJAGENTBAD.DLL"},
    };
    // For every reason of refusal the unbound agent answers Run with -1 and CheckState with false.
    for (const Case& c : refused) {
        zeltest::ScopedInstallData data = AgentData(c.type, c.library);
        zel::SAgentControl agent;
        EXPECT_FALSE(agent.Bind(kSampleDriverName, kSamplePrinterName)) << c.name;
        EXPECT_FALSE(agent.IsBound()) << c.name;
        EXPECT_EQ(agent.Run(zel::SAgentControl::kInstall, nullptr, 0), -1) << c.name;
        DWORD state = 0;
        EXPECT_FALSE(agent.CheckState(&state)) << c.name;
    }
    EXPECT_EQ(zeltest::ReadFileBytes(m_calls), "") << "no entry of a refused library was called";
    // The library without an entry was unloaded again.
    EXPECT_EQ(GetModuleHandleW(L"ZJAGENTBAD.DLL"), nullptr);

    // Type 1 with the full library binds, and Bind is what loads it.
    zeltest::ScopedInstallData data = AgentData("1", L"ZJAGENT.DLL");
    {
        zel::SAgentControl agent;
        EXPECT_TRUE(agent.Bind(kSampleDriverName, kSamplePrinterName));
        EXPECT_NE(GetModuleHandleW(L"ZJAGENT.DLL"), nullptr);
    }
    EXPECT_EQ(GetModuleHandleW(L"ZJAGENT.DLL"), nullptr) << "unloaded with its binding";
}

TEST_F(Agent, OperationsRunAtOnceWithoutAWindow) {
    zeltest::ScopedInstallData data = AgentData("1", L"ZJAGENT.DLL");
    zel::SAgentControl agent;
    ASSERT_TRUE(agent.Bind(kSampleDriverName, kSamplePrinterName));
    const std::string thisThread = std::to_string(GetCurrentThreadId());

    // Without a window the operation runs on this thread and Run returns 1; install-and-start
    // installs, checks the state and, since the agent is not yet running, starts it.
    EXPECT_EQ(agent.Run(zel::SAgentControl::kInstallAndStart, nullptr, 0), 1);
    EXPECT_EQ(State(), "1");
    const auto calls = Calls();
    ASSERT_EQ(Entries(), (std::vector<std::string>{"InstallSAgent", "CheckSAgent", "StartSAgent"}));
    EXPECT_EQ(calls[2][1], "KAVRO ZJ5000 series") << "the driver name, as an ANSI text";
    EXPECT_EQ(calls[2][2], "1");
    // Field 3 of every logged call is this thread's id, so nothing ran on a worker.
    for (const auto& call : calls) EXPECT_EQ(call[3], thisThread);
    EXPECT_EQ(agent.LastResult(), 0);

    DWORD state = 0;
    EXPECT_TRUE(agent.CheckState(&state));
    EXPECT_EQ(state, 1u);
    // A running agent is not started again.
    DeleteFileW(m_calls.c_str());
    // A window with message 0 still runs at once, as the 1 shows; StartSAgent is skipped because
    // the check now finds the agent running.
    EXPECT_EQ(agent.Run(zel::SAgentControl::kInstallAndStart, m_window, 0), 1);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"InstallSAgent", "CheckSAgent"}));

    // Likewise a message without a window runs at once and posts nothing, so a worker needs both a
    // window and a message.
    EXPECT_EQ(agent.Run(zel::SAgentControl::kUninstall, nullptr, kDone), 1);
    EXPECT_EQ(State(), "not installed");
    EXPECT_FALSE(agent.CheckState(&state));
    EXPECT_FALSE(WaitForMessage(kDone, 100)) << "nothing is posted for an operation run at once";
}

TEST_F(Agent, AWorkerPostsEachOperationsResult) {
    zeltest::ScopedInstallData data = AgentData("1", L"ZJAGENT.DLL");
    struct Case {
        int operation;
        const char* answers;
        const char* stateBefore;  // nullptr: not installed
        LPARAM result;
        std::vector<std::string> entries;
    };
    // An install answer of 9 still posts 0, while start's 5 and uninstall's 7 are posted as they
    // are. StartSAgent follows only when the check finds the agent not running: no state or state
    // 0 starts it, state 2 or a check answering 3 does not.
    const Case cases[] = {
        {1, "InstallSAgent=9", nullptr, 0, {"InstallSAgent"}},
        {2, "", nullptr, 0, {"InstallSAgent", "CheckSAgent", "StartSAgent"}},
        {2, "StartSAgent=5", "0", 5, {"InstallSAgent", "CheckSAgent", "StartSAgent"}},
        {2, "CheckSAgent=3", "0", 0, {"InstallSAgent", "CheckSAgent"}},
        {2, "", "2", 0, {"InstallSAgent", "CheckSAgent"}},
        {3, "UninstallSAgent=7", "1", 7, {"UninstallSAgent"}},
        {3, "", "1", 0, {"UninstallSAgent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.operation) + " " + c.answers);
        DeleteFileW(m_calls.c_str());
        DeleteFileW(m_state.c_str());
        if (c.stateBefore) SetState(c.stateBefore);
        SetEnvironmentVariableA("ZEL_AGENT_RESULT", c.answers);
        zel::SAgentControl agent;
        ASSERT_TRUE(agent.Bind(kSampleDriverName, kSamplePrinterName));
        // With both a window and a message, Run hands the operation to a worker and returns 0 at
        // once; the outcome arrives only as the posted message.
        EXPECT_EQ(agent.Run(c.operation, m_window, kDone), 0);
        const std::optional<MSG> done = WaitForMessage(kDone);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->wParam, static_cast<WPARAM>(c.operation));
        EXPECT_EQ(done->lParam, c.result);
        EXPECT_EQ(Entries(), c.entries);
        for (const auto& call : Calls()) {
            EXPECT_NE(call[3], std::to_string(GetCurrentThreadId())) << "ran on the worker";
        }
    }
}

TEST_F(Agent, OneWorkerAtATimeAndTheBindingWaitsForIt) {
    zeltest::ScopedInstallData data = AgentData("1", L"ZJAGENT.DLL");
    // With a 300 ms delay, the three calls made below take at least 900 ms only if none overlaps
    // another.
    SetEnvironmentVariableW(L"ZEL_AGENT_DELAY", L"300");
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
    {
        zel::SAgentControl agent;
        ASSERT_TRUE(agent.Bind(kSampleDriverName, kSamplePrinterName));
        EXPECT_EQ(agent.Run(zel::SAgentControl::kInstall, m_window, kDone), 0);
        EXPECT_LT(elapsed(), 250) << "Run does not wait for its own worker";
        // A check while the worker is inside the library waits for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        DWORD state = 9;
        // It reads 0, the state the install leaves, so the check ran after the install rather than
        // beside it.
        EXPECT_TRUE(agent.CheckState(&state));
        EXPECT_EQ(state, 0u);
        // The second operation starts only once the first has ended.
        EXPECT_EQ(agent.Run(zel::SAgentControl::kUninstall, m_window, kDone), 0);
    }
    EXPECT_GE(elapsed(), 900) << "the binding waited for the last worker before unloading";
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"InstallSAgent", "CheckSAgent", "UninstallSAgent"}))
        << "no call overlapped another";
    EXPECT_EQ(State(), "not installed");
    // Both results are queued by now, since the binding's end waited for the workers, and they
    // arrive in operation order, 1 then 3.
    const std::optional<MSG> first = WaitForMessage(kDone, 100);
    const std::optional<MSG> second = WaitForMessage(kDone, 100);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->wParam, 1u);
    EXPECT_EQ(second->wParam, 3u);
}

TEST_F(Agent, AFaultInTheLibraryIsAFailedOperation) {
    zeltest::ScopedInstallData data = AgentData("1", L"ZJAGENT.DLL");
    SetState("1");
    // A fault inside UninstallSAgent comes back to the window as result -1, and the test goes on.
    SetEnvironmentVariableW(L"ZEL_AGENT_FAULT", L"UninstallSAgent");
    zel::SAgentControl agent;
    ASSERT_TRUE(agent.Bind(kSampleDriverName, kSamplePrinterName));
    EXPECT_EQ(agent.Run(zel::SAgentControl::kUninstall, m_window, kDone), 0);
    const std::optional<MSG> done = WaitForMessage(kDone);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->lParam, -1);
    SetEnvironmentVariableW(L"ZEL_AGENT_FAULT", L"CheckSAgent");
    DWORD state = 0;
    EXPECT_FALSE(agent.CheckState(&state));
}

// The fourth generation asks the agent when the driver names one, else the registry.
TEST_F(Agent, TheFourthGenerationAsksTheAgentFirst) {
    // The registry allows the fourth generation throughout, so any refusal below comes from the
    // agent.
    SetMachineDword(std::wstring(kBdPrinter4Key) + L"\\SAgent4", L"AllowMonitoring", 1);
    auto allowed = [] {
        return zel::CCheckBid(kSampleDriverName, kSamplePrinterName).IsAllowMonitoring();
    };
    {
        zeltest::ScopedInstallData data = AgentData("2", L"ZJAGENT.DLL");
        EXPECT_TRUE(allowed()) << "agent type 2: the registry decides";
    }
    zeltest::ScopedInstallData data = AgentData("1", L"ZJAGENT.DLL");
    // With type 1 the agent's state decides even against the registry: not installed, 0 and 3
    // refuse, 1 and 2 allow.
    for (const auto& [state, expected] : std::vector<std::pair<const char*, bool>>{
             {nullptr, false}, {"0", false}, {"1", true}, {"2", true}, {"3", false}}) {
        DeleteFileW(m_state.c_str());
        if (state) SetState(state);
        EXPECT_EQ(allowed(), expected) << (state ? state : "not installed");
    }
}

}  // namespace
