// The one-shot status query against the simulated printer and the sample driver, through the
// library's exports as a caller sees them and through the query's steps.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api/exports.h"
#include "api/get_printer_status.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zeltest {
namespace {

// The narrow name serves PrGetPrinterStatus, the wide one PrGetPrinterStatus2 and the path
// question.
constexpr char kPrinter[] = "KAVRO ZJ5000 series";
constexpr wchar_t kPrinterW[] = L"KAVRO ZJ5000 series";

// Loads zelmon.dll afresh for each test and resolves its three exports; a failing ASSERT in SetUp
// keeps the test body from running.
class MonitorLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureSampleDriver();
        m_library = LoadLibraryW(L"zelmon.dll");
        ASSERT_NE(m_library, nullptr);
        m_getStatus = reinterpret_cast<PrGetPrinterStatusFn>(
            reinterpret_cast<void*>(GetProcAddress(m_library, "PrGetPrinterStatus")));
        m_getStatus2 = reinterpret_cast<PrGetPrinterStatus2Fn>(
            reinterpret_cast<void*>(GetProcAddress(m_library, "PrGetPrinterStatus2")));
        m_release = reinterpret_cast<PrReleasePrinterStatusFn>(
            reinterpret_cast<void*>(GetProcAddress(m_library, "PrReleasePrinterStatus")));
        ASSERT_TRUE(m_getStatus && m_getStatus2 && m_release);
    }
    void TearDown() override {
        // A test that frees the library itself sets m_library to null first, so it is not freed
        // twice.
        if (m_library != nullptr) FreeLibrary(m_library);
    }

    // Queries the sample printer; the reply, if any, is released afterwards.
    int Query(std::string* reply = nullptr) {
        // Starts null so that a failed query passes null to release, which the library accepts.
        LPBYTE buffer = nullptr;
        const int result = m_getStatus(kPrinter, &buffer);
        // Only a positive result carries a reply; it is the length in bytes, so buffer[result] is
        // the byte just past the reply, which must be zero.
        if (result > 0 && buffer != nullptr) {
            if (reply != nullptr) reply->assign(reinterpret_cast<char*>(buffer), result);
            EXPECT_EQ(buffer[result], 0) << "the reply is followed by a zero byte";
        }
        // Released on every path, failures included, which the leak tests below rely on.
        m_release(buffer);
        return result;
    }

    HMODULE m_library = nullptr;
    PrGetPrinterStatusFn m_getStatus = nullptr;
    PrGetPrinterStatus2Fn m_getStatus2 = nullptr;
    PrReleasePrinterStatusFn m_release = nullptr;
};

TEST_F(MonitorLibrary, AnswersThePrintersReplyFollowedByAZeroByte) {
    ScopedInstallData installData({});
    ScopedScenario scenario(SampleScenario());
    std::string reply;
    // The result is the reply's length without its trailing zero byte.
    EXPECT_EQ(Query(&reply), static_cast<int>(std::strlen(kSampleReply)));
    EXPECT_EQ(reply, kSampleReply);
    // The printer library is loaded for the query only.
    EXPECT_EQ(GetModuleHandleW(L"BDAPI.DLL"), nullptr) << "the library is unloaded again";
}

TEST_F(MonitorLibrary, SecondFormRunsOnAWorkerAndLeavesTheVerdictAtZero) {
    ScopedInstallData installData({});
    ScopedScenario scenario(SampleScenario());
    LPBYTE buffer = nullptr;
    // 0xAA is a value the call must overwrite, so a zero afterwards shows it was written.
    BYTE verdict = 0xAA;
    const int result = m_getStatus2(kPrinterW, &buffer, &verdict);
    ASSERT_EQ(result, static_cast<int>(std::strlen(kSampleReply)));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), result), kSampleReply);
    EXPECT_EQ(verdict, 0);
    m_release(buffer);
    buffer = nullptr;
    // A null verdict pointer is accepted and the reply keeps the same length.
    EXPECT_EQ(m_getStatus2(kPrinterW, &buffer, nullptr), result);
    m_release(buffer);
    // An empty wide name fails like an empty narrow one.
    EXPECT_EQ(m_getStatus2(L"", &buffer, &verdict), zel::kQueryNoPrinterName);
}

TEST_F(MonitorLibrary, RefusesAMissingNameOrBufferPointerWithoutLoadingAnything) {
    LPBYTE buffer = nullptr;
    // Bad arguments are refused before any library is loaded, and the buffer pointer is left null.
    EXPECT_EQ(m_getStatus(nullptr, &buffer), zel::kQueryNoPrinterName);
    EXPECT_EQ(m_getStatus("", &buffer), zel::kQueryNoPrinterName);
    EXPECT_EQ(m_getStatus(kPrinter, nullptr), zel::kQueryNoBufferPointer);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(GetModuleHandleW(L"BDAPI.DLL"), nullptr);
    m_release(nullptr);  // releasing nothing is harmless
}

TEST_F(MonitorLibrary, ALibraryThatIsNotThereIsNotLoaded) {
    // BDAPI32 is given in quotes, as in every install data value here; the named file does not
    // exist.
    ScopedInstallData installData({{"BDAPI32", "\"NOSUCHBD.DLL\""}});
    ScopedScenario scenario(SampleScenario());
    EXPECT_EQ(Query(), zel::kQueryLibraryNotLoaded);
}

TEST_F(MonitorLibrary, ALibraryLackingAnyOperationIsRefusedAndUnloaded) {
    const char* operations[] = {"BDInitialize",  "BDRelease",      "BDGetAvailableChannel",
                                "BDOpenChannel", "BDCloseChannel", "BDGetStatus",
                                "BDGetDeviceID"};
    ScopedScenario scenario(SampleScenario());
    for (const char* operation : operations) {
        // The file name carries the operation that library lacks.
        const std::string file = std::string("BDNO_") + operation + ".DLL";
        ScopedInstallData installData({{"BDAPI32", "\"" + file + "\""}});
        EXPECT_EQ(Query(), zel::kQueryOperationMissing) << operation;
        // Even a refused library must be unloaded again.
        EXPECT_EQ(GetModuleHandleA(file.c_str()), nullptr) << file << " stays loaded";
    }
}

TEST_F(MonitorLibrary, APrinterWithoutAStatusChannelIsRefused) {
    ScopedInstallData installData({});
    // Channel 0x4 has mode 0x3 here, not the default scenario's 0x4, so no channel qualifies as
    // the status channel.
    ScopedScenario scenario(SampleScenario("MFG:KAVRO;MDL:ZJ5000;",
                                           "channel 0x4 mode 0x3\nchannel 0x10000005 mode 0x3\n"));
    EXPECT_EQ(Query(), zel::kQueryNoStatusChannel);
}

TEST_F(MonitorLibrary, TheModelMustMatchExactlyCaseIncluded) {
    ScopedInstallData installData({});
    // A lower-case model, a missing final semicolon, no model field and a longer model each count
    // as a mismatch.
    const char* deviceIds[] = {"MFG:KAVRO;MDL:zj5000;", "MFG:KAVRO;MDL:ZJ5000", "MFG:KAVRO;",
                               "MDL:ZJ5000X;"};
    for (const char* deviceId : deviceIds) {
        ScopedScenario scenario(SampleScenario(deviceId));
        EXPECT_EQ(Query(), zel::kQueryModelMismatch) << deviceId;
    }
}

TEST_F(MonitorLibrary, LibraryFailuresArePassedOnUnchanged) {
    ScopedInstallData installData({});
    struct Case {
        const char* fault;
        int expected;
    };
    // A BDOpenChannel that returns 0 makes the query answer 0 too, so zero is not a success.
    const Case cases[] = {
        {"fault BDGetStatus return -17\n", -17}, {"fault BDInitialize return -3\n", -3},
        {"fault BDGetDeviceID return -8\n", -8}, {"fault BDGetAvailableChannel return -6\n", -6},
        {"fault BDOpenChannel return 0\n", 0},
    };
    for (const Case& c : cases) {
        // Placed before the printer, a fault applies to every printer and to BDInitialize.
        ScopedScenario scenario(c.fault + SampleScenario());
        EXPECT_EQ(Query(), c.expected) << c.fault;
        // The library is unloaded after each failure as well.
        EXPECT_EQ(GetModuleHandleW(L"BDAPI.DLL"), nullptr) << c.fault;
    }
}

TEST_F(MonitorLibrary, AFaultInsideTheLibraryAnswersMinus99AndTheProcessGoesOn) {
    ScopedInstallData installData({});
    // A crash, a thrown exception and a raised exception inside the printer library each end in
    // kQueryLibraryFault.
    const char* faults[] = {
        "fault BDGetStatus crash\n",
        "fault BDGetStatus throw\n",
        "fault BDGetStatus raise 0xE06D7363\n",
        "fault BDGetDeviceID crash\n",
        "fault BDOpenChannel crash\n",
        "fault BDInitialize crash\n",
    };
    for (const char* fault : faults) {
        ScopedScenario scenario(fault + SampleScenario());
        EXPECT_EQ(Query(), zel::kQueryLibraryFault) << fault;
    }
    // A healthy query afterwards shows the fault left the process and the library usable.
    ScopedScenario healthy(SampleScenario());
    EXPECT_GT(Query(), 0) << "the next query works again";
}

// Which file the query loads for the driver's values.
struct LibraryPathCase {
    // A std::nullopt value leaves that key out of the install data; file is what BdapiPath must
    // name, alone or joined to the sample install folder.
    std::optional<std::string> bdapi32;
    std::optional<std::string> version;
    bool fromInstallPath;
    const wchar_t* file;
};

class LibraryPath : public ::testing::TestWithParam<LibraryPathCase> {};

TEST_P(LibraryPath, FollowsTheDriversFileNameAndGeneration) {
    EnsureSampleDriver();
    const LibraryPathCase& c = GetParam();
    ScopedInstallData installData({{"BDAPI32", c.bdapi32}, {"BDAPI_VERSION", c.version}});
    zel::CGetPrinterStatus query;
    // The quotes around the stored value are gone from the expected path.
    const std::wstring expected =
        c.fromInstallPath ? std::wstring(zelkit::kSampleInstallFolder) + L"\\" + c.file : c.file;
    EXPECT_EQ(query.BdapiPath(kPrinterW), expected);
}

// Traced through the table: no values give the bare BDAPI.DLL; a bdapi4 name with no generation,
// or generation 4 or 5, gives the install folder path; generation 0 or 3 keeps the bare name, and
// the name's case is kept as stored.
INSTANTIATE_TEST_SUITE_P(
    Table, LibraryPath,
    ::testing::Values(LibraryPathCase{std::nullopt, std::nullopt, false, L"BDAPI.DLL"},
                      LibraryPathCase{"\"BDAPI.DLL\"", "0", false, L"BDAPI.DLL"},
                      LibraryPathCase{"\"bdapi4.dll\"", std::nullopt, true, L"bdapi4.dll"},
                      LibraryPathCase{"\"BDAPI4.DLL\"", "3", false, L"BDAPI4.DLL"},
                      LibraryPathCase{"\"BDAPI.DLL\"", "4", true, L"BDAPI.DLL"},
                      LibraryPathCase{std::nullopt, "5", true, L"BDAPI.DLL"}));

TEST_F(MonitorLibrary, TheFourthGenerationLibraryIsLoadedFromTheInstallFolder) {
    ScopedInstallData installData({{"BDAPI32", "\"BDAPI4.DLL\""}});
    ScopedScenario scenario(SampleScenario());
    // Not beside the program: only the install folder has it.
    const std::wstring programFolder = zelkit::ProgramFolder();
    // ProgramFolder ends in a separator, so the name is appended directly; the file must be absent
    // there for the test to mean anything.
    EXPECT_EQ(GetFileAttributesW((programFolder + L"BDAPI4.DLL").c_str()), INVALID_FILE_ATTRIBUTES);
    const std::wstring installed = std::wstring(zelkit::kSampleInstallFolder) + L"\\BDAPI4.DLL";
    // The program folder's BDAPI.DLL is copied in under the fourth-generation name.
    ASSERT_TRUE(CopyFileW((programFolder + L"BDAPI.DLL").c_str(), installed.c_str(), FALSE));
    EXPECT_GT(Query(), 0);
    ASSERT_TRUE(DeleteFileW(installed.c_str()));
    // With the copy deleted nothing else is found, so the query cannot load a library.
    EXPECT_EQ(Query(), zel::kQueryLibraryNotLoaded);
}

TEST_F(MonitorLibrary, WithoutInstallPathTheInstallFolderFormLoadsNothing) {
    ScopedInstallData installData({{"BDAPI32", "\"BDAPI4.DLL\""}, {"InstallPath", std::nullopt}});
    ScopedScenario scenario(SampleScenario());
    // The install folder form needs InstallPath; without it the query answers
    // kQueryLibraryNotLoaded.
    EXPECT_EQ(Query(), zel::kQueryLibraryNotLoaded);
}

TEST_F(MonitorLibrary, AnUnknownPrinterLoadsNoLibrary) {
    LPBYTE buffer = nullptr;
    // An unknown printer fails as an unloadable library and leaves the buffer null.
    EXPECT_EQ(m_getStatus("No Such Printer", &buffer), zel::kQueryLibraryNotLoaded);
    EXPECT_EQ(buffer, nullptr);
}

// What a query could leave behind in the process.
struct ProcessResources {
    DWORD handleCount;     // 0 where the system does not count them
    uintptr_t nextHandle;  // handles are given out lowest free first: a leak pushes this up
    DWORD nextTlsSlot;     // likewise for thread-local slots of libraries loaded per query
    SIZE_T heapBytes;      // bytes in use in all heaps of the process

    // Takes one snapshot: the handle count, the value a new handle gets, the next free TLS slot
    // and the heap bytes in use; the probe handle and slot are freed at once so the snapshot
    // itself leaves nothing.
    static ProcessResources Now() {
        ProcessResources now{};
        GetProcessHandleCount(GetCurrentProcess(), &now.handleCount);
        HANDLE probe = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        now.nextHandle = reinterpret_cast<uintptr_t>(probe);
        CloseHandle(probe);
        now.nextTlsSlot = TlsAlloc();
        TlsFree(now.nextTlsSlot);
        HANDLE heaps[64];
        // GetProcessHeaps returns the total count, which can exceed the 64 slots filled, hence the
        // second bound on the loop.
        const DWORD heapCount = GetProcessHeaps(64, heaps);
        for (DWORD i = 0; i < heapCount && i < 64; ++i) {
            // A zeroed entry starts the walk; the lock keeps other threads from changing the heap
            // mid-walk.
            PROCESS_HEAP_ENTRY entry{};
            HeapLock(heaps[i]);
            while (HeapWalk(heaps[i], &entry)) {
                // Only busy entries count, so free blocks and heap overhead do not.
                if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) now.heapBytes += entry.cbData;
            }
            HeapUnlock(heaps[i]);
        }
        return now;
    }
};

TEST_F(MonitorLibrary, RepeatedQueriesLeaveHandlesAndMemoryWhereTheyStarted) {
    ScopedInstallData installData({});
    ScopedScenario scenario(SampleScenario());
    for (int i = 0; i < 50; ++i) ASSERT_GT(Query(), 0);  // let the system's own caches settle
    const ProcessResources before = ProcessResources::Now();
    for (int i = 0; i < 2000; ++i) ASSERT_GT(Query(), 0) << "query " << i;
    const ProcessResources after = ProcessResources::Now();
    // Handle count, next handle and next TLS slot must match exactly; only the heap gets slack.
    EXPECT_EQ(after.handleCount, before.handleCount);
    EXPECT_EQ(after.nextHandle, before.nextHandle);
    EXPECT_EQ(after.nextTlsSlot, before.nextTlsSlot);
    // A leak of even one small block per query would pass 2000 x 32 bytes.
    EXPECT_LT(after.heapBytes, before.heapBytes + 64000)
        << "heap in use went from " << before.heapBytes << " to " << after.heapBytes;
}

TEST_F(MonitorLibrary, LoadingTheLibraryForEachCallLosesNothing) {
    ScopedInstallData installData({});
    // One full round: load, query, release and unload, each time.
    auto loadQueryFree = [] {
        HMODULE library = LoadLibraryW(L"zelmon.dll");
        auto getStatus = reinterpret_cast<PrGetPrinterStatusFn>(
            reinterpret_cast<void*>(GetProcAddress(library, "PrGetPrinterStatus")));
        auto release = reinterpret_cast<PrReleasePrinterStatusFn>(
            reinterpret_cast<void*>(GetProcAddress(library, "PrReleasePrinterStatus")));
        LPBYTE buffer = nullptr;
        const int result = getStatus(kPrinter, &buffer);
        release(buffer);
        FreeLibrary(library);
        return result;
    };
    // The fixture holds one reference; free it so that every round really loads and unloads.
    FreeLibrary(m_library);
    // Cleared so TearDown does not free the library a second time.
    m_library = nullptr;
    struct Case {
        const char* fault;
        int rounds;
        bool heapKept;
    };
    // A thrown exception takes the runtime's thread-local storage in both libraries. On i386 it
    // ends in the printer library's abort() instead, and the exception object is lost with it.
    constexpr bool kExceptionsCaught = sizeof(void*) == 8;
    // 300 clean rounds, and 100 rounds in which the printer library throws; the heap is checked
    // for the throwing case only where exceptions are caught.
    const Case cases[] = {{"", 300, true}, {"fault BDGetStatus throw\n", 100, kExceptionsCaught}};
    for (const Case& c : cases) {
        ScopedScenario scenario(c.fault + SampleScenario());
        // The clean case wants a positive length, the throwing case kQueryLibraryFault.
        auto answered = [&c](int result) {
            return *c.fault == '\0' ? result > 0 : result == zel::kQueryLibraryFault;
        };
        // Twenty warm-up rounds before the snapshot, as in the test above.
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(answered(loadQueryFree())) << c.fault;
        const ProcessResources before = ProcessResources::Now();
        for (int i = 0; i < c.rounds; ++i) {
            ASSERT_TRUE(answered(loadQueryFree())) << c.fault << "round " << i;
        }
        const ProcessResources after = ProcessResources::Now();
        // After each round's FreeLibrary no reference to zelmon.dll remains.
        EXPECT_EQ(GetModuleHandleW(L"zelmon.dll"), nullptr) << c.fault;
        EXPECT_EQ(after.nextHandle, before.nextHandle) << c.fault;
        EXPECT_EQ(after.nextTlsSlot, before.nextTlsSlot) << c.fault;
        if (!c.heapKept) continue;
        // The slack scales with the rounds: 300 x 32 = 9600 bytes for the clean case.
        EXPECT_LT(after.heapBytes, before.heapBytes + c.rounds * 32)
            << c.fault << "heap in use went from " << before.heapBytes << " to " << after.heapBytes;
    }
}

}  // namespace
}  // namespace zeltest
