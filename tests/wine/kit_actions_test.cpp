// The kit's stand-ins for what the status window's actions reach: the utility library's four
// action entries called with the window's argument lists (each argument arrives in its place),
// the host program started for the print queue, the sound library in the install folder, and the
// logs the stand-ins append to from several threads at once.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/program_start.h"
#include "kit/common/log_append.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace {

using NamesEntry = int(WINAPI*)(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*);
using WindowEntry = int(WINAPI*)(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                                 short);

// Builds a per-process log name in the temp folder, for example zeltest-utility-1234.log, so that
// test programs running at the same time never write to each other's logs.
std::wstring LogPath(const wchar_t* what) {
    return zeltest::TempFolder() + L"zeltest-" + what + L"-" +
           std::to_wstring(GetCurrentProcessId()) + L".log";
}

// GetProcAddress returns FARPROC, so the result is cast through void* to the entry type; a missing
// export gives a null pointer, which the callers check.
template <typename Entry>
Entry Find(HMODULE module, const char* name) {
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TEST(UtilityLibrary, ActionEntriesTakeTheWindowsArgumentsAndLogEachCall) {
    const std::wstring log = LogPath(L"utility");
    DeleteFileW(log.c_str());
    // The variable is set before the library is loaded, because the library's log is expected at
    // this path for every call made through it.
    SetEnvironmentVariableW(L"ZEL_UT_CALLS", log.c_str());
    HMODULE utility = LoadLibraryW((zelkit::DefaultSampleSourceFolder() + L"ZJUTIL.DLL").c_str());
    ASSERT_NE(utility, nullptr);
    const auto ink = Find<NamesEntry>(utility, "UtInkReplacementW");
    const auto window = Find<WindowEntry>(utility, "WndInkReplacementW");
    const auto setup = Find<NamesEntry>(utility, "UtSetupfromZelW");
    const auto jam = Find<NamesEntry>(utility, "WndMethodPaperJamW");
    ASSERT_TRUE(ink != nullptr && window != nullptr && setup != nullptr && jam != nullptr);

    // The two accented letters check that wide text reaches the log converted: the expected line
    // below holds each of them as two UTF-8 bytes.
    const wchar_t* printer = L"KAVRO ZJ5000 \u00e9t\u00e9";
    EXPECT_EQ(ink(printer, L"KAVRO ZJ5000 series", L"USB001", L"ZJ5000"), 0);
    // The trailing short argument is logged as a signed decimal field, so -2 and 1 each give their
    // own line.
    EXPECT_EQ(window(printer, L"KAVRO ZJ5000 series", L"USB001", L"ZJ5000", -2), 0);
    EXPECT_EQ(window(printer, L"KAVRO ZJ5000 series", L"USB001", L"ZJ5000", 1), 0);
    EXPECT_EQ(setup(printer, L"KAVRO ZJ5000 series", L"USB001", L"ZJ5000"), 0);
    // A null name is logged as "(null)" in its place, so the fields after it keep their positions.
    EXPECT_EQ(jam(printer, nullptr, L"USB001", L"ZJ5000"), 0);
    FreeLibrary(utility);
    SetEnvironmentVariableW(L"ZEL_UT_CALLS", nullptr);

    // Each log line is the entry name followed by the four names, all separated by tabs, in the
    // order they were passed.
    const std::string names = "KAVRO ZJ5000 \xc3\xa9t\xc3\xa9\tKAVRO ZJ5000 series\tUSB001\tZJ5000";
    EXPECT_EQ(zeltest::ReadFileBytes(log),
              "UtInkReplacementW\t" + names + "\n" + "WndInkReplacementW\t" + names + "\t-2\n" +
                  "WndInkReplacementW\t" + names + "\t1\n" + "UtSetupfromZelW\t" + names + "\n" +
                  "WndMethodPaperJamW\tKAVRO ZJ5000 \xc3\xa9t\xc3\xa9\t(null)\tUSB001\tZJ5000\n");
    DeleteFileW(log.c_str());
}

// Each variant library exports its own set of entries. ZJUTWND.DLL has only the window entry.
// ZJUTNOSUP.DLL lacks only UtIsSupportTypeW.
TEST(UtilityLibrary, VariantsKeepTheirEntries) {
    struct Variant {
        const wchar_t* file;
        bool support, ink, window, setup, jam;
    };
    const Variant variants[] = {{L"ZJUTIL.DLL", true, true, true, true, true},
                                {L"ZJUTWND.DLL", false, false, true, false, false},
                                {L"ZJUTNOSUP.DLL", false, true, true, true, true}};
    for (const Variant& v : variants) {
        HMODULE module = LoadLibraryW((zelkit::DefaultSampleSourceFolder() + v.file).c_str());
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(GetProcAddress(module, "UtIsSupportTypeW") != nullptr, v.support);
        EXPECT_EQ(GetProcAddress(module, "UtInkReplacementW") != nullptr, v.ink);
        EXPECT_EQ(GetProcAddress(module, "WndInkReplacementW") != nullptr, v.window);
        EXPECT_EQ(GetProcAddress(module, "UtSetupfromZelW") != nullptr, v.setup);
        EXPECT_EQ(GetProcAddress(module, "WndMethodPaperJamW") != nullptr, v.jam);
        FreeLibrary(module);
    }
}

// The print-queue request of the status window: recorded, no status window opened.
TEST(HostProgram, RecordsThePrintQueueRequestOnly) {
    const std::wstring log = LogPath(L"host");
    DeleteFileW(log.c_str());
    SetEnvironmentVariableW(L"ZEL_HOST_LOG", log.c_str());
    // A monitor library that would open a window is not there to be found: any attempt shows.
    SetEnvironmentVariableW(L"ZEL_HOST_MONITOR", L"C:\\no such folder\\zelmon.dll");
    // The parameter file holds one request per line, and the host is pointed at it with /FU below.
    const auto file = zel::WriteParameterFile(
        L"/P19 \"KAVRO ZJ5000 series\"\n/D19 \"KAVRO ZJ5000 series\"\n/M6 \"ZJ5000\"\n"
        L"/HWND \"131242\"\n/SPL\n");
    ASSERT_TRUE(file.has_value());
    std::wstring line =
        L"\"" + zelkit::DefaultSampleSourceFolder() + L"ZLRUN.EXE\" /FU \"" + *file + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    // The wait gives the host up to 20 seconds. exitCode starts at 1, so a failed
    // GetExitCodeProcess cannot read as a success.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The variables are cleared before the checks, so a failed expectation cannot leave them set
    // for later tests.
    SetEnvironmentVariableW(L"ZEL_HOST_MONITOR", nullptr);
    SetEnvironmentVariableW(L"ZEL_HOST_LOG", nullptr);
    const std::string text = zeltest::ReadFileBytes(log);
    DeleteFileW(log.c_str());
    EXPECT_EQ(exitCode, 0u);
    // The host logs the parameter file's newlines as a literal backslash-n, so the whole file
    // appears on one log line ending in a real newline.
    EXPECT_NE(text.find("parameter file: /P19 \"KAVRO ZJ5000 series\"\\n/D19 \"KAVRO ZJ5000 "
                        "series\"\\n/M6 \"ZJ5000\"\\n/HWND \"131242\"\\n/SPL\\n\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("print queue: KAVRO ZJ5000 series, window 131242\n"), std::string::npos)
        << text;
    // An absent "status window:" record shows that the print-queue request did not also open the
    // status window.
    EXPECT_EQ(text.find("status window:"), std::string::npos) << text;
    EXPECT_EQ(text.find("monitor library"), std::string::npos) << text;
}

// The maker's installer leaves the sound library the driver data file names in the install
// folder, where the status window loads it from.
TEST(SampleDriver, InstallsTheSoundLibrary) {
    zeltest::EnsureSampleDriver();
    const std::wstring path = std::wstring(zelkit::kSampleInstallFolder) + L"\\ZJWAV.DLL";
    // LOAD_LIBRARY_AS_DATAFILE maps the file without running its code; only its resources are read
    // here.
    HMODULE sounds = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(sounds, nullptr) << "ZJWAV.DLL in the install folder";
    EXPECT_NE(FindResourceW(sounds, MAKEINTRESOURCEW(16010), L"WAVE"), nullptr);
    FreeLibrary(sounds);
}

// The printer's channel threads log at the same time: every record arrives whole, none lost.
TEST(KitLogs, WritersAppendingAtOnceLoseNoRecord) {
    const std::wstring log = LogPath(L"appending");
    DeleteFileW(log.c_str());
    constexpr int kWriters = 4;
    constexpr int kRecords = 1000;
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        // The log path is captured by reference; this is sound because every thread is joined
        // before the test reads or deletes the file.
        writers.emplace_back([&log, writer] {
            for (int record = 0; record < kRecords; ++record) {
                // Records of different lengths, as the printer's lines are.
                zelkit::AppendToLog(
                    log, "writer " + std::to_string(writer) + " record " + std::to_string(record) +
                             std::string(static_cast<size_t>(writer * 7), '.') + "\n");
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    std::istringstream lines(zeltest::ReadFileBytes(log));
    DeleteFileW(log.c_str());
    std::vector<int> next(kWriters, 0);
    int count = 0;
    // sscanf reads only the writer and record numbers; the dots after them are checked by the
    // whole-line comparison further down.
    for (std::string line; std::getline(lines, line); ++count) {
        int writer = -1;
        int record = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "writer %d record %d", &writer, &record), 2) << line;
        ASSERT_TRUE(writer >= 0 && writer < kWriters) << line;
        // next[writer] is the record number expected from that writer. Records of different
        // writers may interleave freely, but each writer's own records must come in order with
        // none skipped.
        EXPECT_EQ(record, next[writer]) << "each writer's records in order, none missing";
        // Comparing the whole line catches a record that was cut short or mixed with another
        // writer's bytes.
        EXPECT_EQ(line, "writer " + std::to_string(writer) + " record " + std::to_string(record) +
                            std::string(static_cast<size_t>(writer * 7), '.'));
        next[writer] = record + 1;
    }
    // 4 writers times 1000 records gives 4000 lines, so the test also fails if any record was
    // lost.
    EXPECT_EQ(count, kWriters * kRecords);
}

}  // namespace
