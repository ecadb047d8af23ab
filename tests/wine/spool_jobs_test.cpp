// The spool job checks: a job description printing to a port file, waiting for such a job, the
// EMF and remote decisions, the port monitor's progress service through its RPC client against
// the kit's stand-in service, and the queue window export.
#include <windows.h>

#include <gtest/gtest.h>
#include <winspool.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/exports.h"
#include "comm/bd_api_base.h"
#include "foundation/printer_queue.h"
#include "status/printer_status.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"
#include "tests/wine/recording_seams.h"
#include "window/request_data.h"
#include "window/rpc/remote_progress_client.h"
#include "window/spool_job_checks.h"
#include "window/spool_job_rules.h"

namespace zeltest {
namespace {

using zel::RequestData;
using zel::RequestEntry;

// Serialises the entries and flags with WriteRequestData. A writer error fails the test, but the
// block is still returned, and callers may then patch raw fields in it.
std::vector<uint8_t> Block(std::vector<RequestEntry> entries, std::vector<uint8_t> flags) {
    RequestData request;
    request.entries = std::move(entries);
    request.flags = std::move(flags);
    std::vector<uint8_t> block;
    EXPECT_EQ(zel::WriteRequestData(request, &block), zel::RequestDataError::kNone);
    return block;
}

// The entry's text is the decimal job ID that IsPrintingPortFile reads back, so u"12" comes back
// as 12.
RequestEntry JobEntry(const char16_t* text) {
    return RequestEntry{zel::kRequestValueJobId, 0, text};
}

// memcpy writes the four bytes in host order at any alignment. The caller must keep offset plus 4
// inside the block, because no size check is made here.
void PutUint32(std::vector<uint8_t>* block, size_t offset, uint32_t value) {
    memcpy(block->data() + offset, &value, sizeof(value));
}

TEST(PortFileRequest, NeedsBothTheFlagAndAJobEntry) {
    struct Case {
        const char* what;
        std::vector<RequestEntry> entries;
        std::vector<uint8_t> flags;
        bool designated;
        uint32_t jobId;
    };
    // A flag 7 anywhere among the flags is enough, as {3, 7} shows. A job ID of 0 is a real ID,
    // and of two job entries 5 then 9 the answer is 9. In the last case jobId is still 12 although
    // the answer is false, so the ID is read whether or not the flag is present.
    const Case cases[] = {
        {"flag 7 and a job", {JobEntry(u"12")}, {3, 7}, true, 12},
        {"a job ID of 0 still counts", {JobEntry(u"0")}, {7}, true, 0},
        {"the last job entry wins", {JobEntry(u"5"), JobEntry(u"9")}, {7}, true, 9},
        {"flag 7 without a job", {RequestEntry{zel::kRequestValueOption, 0, u"1"}}, {7}, false, 0},
        {"a job without flag 7", {JobEntry(u"12")}, {8}, false, 12},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> block = Block(c.entries, c.flags);
        // 0xDEAD is never expected, so every case proves that jobId was written.
        uint32_t jobId = 0xDEAD;
        EXPECT_EQ(zel::IsPrintingPortFile(block.data(), &jobId), c.designated) << c.what;
        EXPECT_EQ(jobId, c.jobId) << c.what;
    }
}

TEST(PortFileRequest, BlocksTheSharedReaderRefusesAreNotPortFileJobs) {
    const std::vector<uint8_t> good = Block({JobEntry(u"12")}, {7});
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // Each case overwrites one 32-bit field of the valid block at the offset its description
    // names. The first three break the total size, and the others break the entry table offset,
    // the entry count and a value's offset.
    const Case cases[] = {
        {"a total size of 0", 0, 0},
        {"a total size above the reader's limit", 0, 0x7FFFFFF0},
        {"a total size inside the header", 0, 8},
        {"an entry table past the block", 4, 0x1000},
        {"more entries than the table holds", 16, 5},
        {"a value past the block", 24, 0x4000},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block = good;
        PutUint32(&block, c.offset, c.value);
        uint32_t jobId = 0xDEAD;
        EXPECT_FALSE(zel::IsPrintingPortFile(block.data(), &jobId)) << c.what;
        // A refused block leaves jobId 0 instead of the sentinel, so callers never see a half-read
        // ID.
        EXPECT_EQ(jobId, 0u) << c.what;
    }
    uint32_t jobId = 0xDEAD;
    EXPECT_FALSE(zel::IsPrintingPortFile(nullptr, &jobId));
}

// A job held open on the sample printer: the spooler keeps it until the handle closes.
class HeldOpenJob {
  public:
    // StartDocPrinterW answers 0 on failure, and an unopened printer leaves m_jobId 0 as well,
    // which is why each test asserts JobId() is nonzero first. pOutputFile sends the job's data to
    // a file, so no device is needed.
    HeldOpenJob() {
        PRINTER_DEFAULTSW defaults{};
        defaults.DesiredAccess = PRINTER_ACCESS_USE;
        if (!OpenPrinterW(const_cast<LPWSTR>(kSamplePrinter), &m_printer, &defaults)) return;
        m_output = TempFolder() + L"\\held-open-job.prn";
        DOC_INFO_1W doc{};
        doc.pDocName = const_cast<LPWSTR>(L"held open");
        doc.pOutputFile = const_cast<LPWSTR>(m_output.c_str());
        m_jobId = StartDocPrinterW(m_printer, 1, reinterpret_cast<BYTE*>(&doc));
    }
    // EndDocPrinter is called only when a document was started. Until then the spooler keeps the
    // job, which is what the tests rely on while the object lives.
    ~HeldOpenJob() {
        if (m_printer == nullptr) return;
        if (m_jobId != 0) EndDocPrinter(m_printer);
        ClosePrinter(m_printer);
        DeleteFileW(m_output.c_str());
    }
    DWORD JobId() const { return m_jobId; }

  private:
    HANDLE m_printer = nullptr;
    std::wstring m_output;
    DWORD m_jobId = 0;
};

// A temporary meter whose progress thread follows its job in the spooler's queue, as the
// library's meter does, until the job is gone or the end flag is set.
struct TemporaryMeterLog {
    std::wstring printer;
    std::wstring port;
    DWORD mask = 0;
    DWORD jobId = 0;
    // 0xFFFF tells a test whether AddPMJob ran at all, since the expected option is 0.
    DWORD option = 0xFFFF;
    bool destroyed = false;
    // Atomic because the meter's thread increments it while the test thread may read it.
    std::atomic<int> jobSeen{0};
    // What Initialize answers. A test sets -1 to make the meter unusable.
    int initializeAnswer = 1;
    bool made = false;
};
// Global because the maker takes no arguments. It is valid only while a TemporaryMeter lives.
TemporaryMeterLog* g_meterLog = nullptr;

class QueueFollowingMeter : public RecordingProgressMeter {
  public:
    int Initialize(const std::wstring& printerName, const std::wstring& portName) override {
        g_meterLog->printer = printerName;
        g_meterLog->port = portName;
        return g_meterLog->initializeAnswer;
    }
    void SetAutoClearMask(DWORD mask) override { g_meterLog->mask = mask; }
    int AddPMJob(DWORD jobId, DWORD option) override {
        g_meterLog->jobId = jobId;
        g_meterLog->option = option;
        // The thread polls the queue every 20 ms and returns once the job is unknown. It
        // dereferences g_meterLog, so Destroy must have joined it before TemporaryMeter clears the
        // pointer.
        m_thread = std::thread([this, jobId] {
            while (!m_end) {
                if (!zel::CurrentPrinterQueue().IsJobKnown(g_meterLog->printer, jobId)) return;
                ++g_meterLog->jobSeen;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        return 1;
    }
    void Destroy() override {
        // The end flag is set before the join so that a job still in the queue cannot keep the
        // thread polling forever. destroyed is set only after the thread is gone.
        m_end = true;
        if (m_thread.joinable()) m_thread.join();
        g_meterLog->destroyed = true;
    }
    // Calling Destroy again after an explicit call finds the thread not joinable and only sets
    // destroyed once more.
    ~QueueFollowingMeter() override { Destroy(); }

  private:
    std::atomic<bool> m_end{false};
    std::thread m_thread;
};

std::unique_ptr<zel::ProgressMeterInterface> MakeQueueFollowingMeter() {
    g_meterLog->made = true;
    return std::make_unique<QueueFollowingMeter>();
}

class TemporaryMeter {
  public:
    TemporaryMeter() {
        // The log pointer is set before the maker is installed, and the destructor removes the
        // maker before clearing the pointer. A meter made at any time in between therefore always
        // finds the log.
        g_meterLog = &log;
        zel::SetTemporaryProgressMeterMaker(&MakeQueueFollowingMeter);
    }
    ~TemporaryMeter() {
        zel::SetTemporaryProgressMeterMaker(nullptr);
        g_meterLog = nullptr;
    }
    TemporaryMeterLog log;
};

// Answers the data type the spooler under Wine leaves empty; the rest goes to the spooler.
class DataTypeQueue : public zel::PrinterQueue {
  public:
    // Installs itself as the library's queue for its lifetime. The state and job queries pass
    // through to the spooler, and only the data type and the printer setting are stood in.
    DataTypeQueue() { zel::SetPrinterQueueForTests(this); }
    ~DataTypeQueue() override { zel::SetPrinterQueueForTests(nullptr); }
    bool HasQueuedJob(const std::wstring& printer) override {
        return zel::SpoolerPrinterQueue().HasQueuedJob(printer);
    }
    bool ReadState(const std::wstring& printer, DWORD* attributes, DWORD* status) override {
        return zel::SpoolerPrinterQueue().ReadState(printer, attributes, status);
    }
    bool IsJobKnown(const std::wstring& printer, DWORD jobId) override {
        return zel::SpoolerPrinterQueue().IsJobKnown(printer, jobId);
    }
    std::optional<std::wstring> ReadJobDataType(const std::wstring& printer, DWORD jobId,
                                                DWORD level) override {
        // Every question is recorded, including unknown jobs. Only knownJob gets dataType, and any
        // other job gets nullopt.
        asked.push_back({printer, jobId, level});
        if (jobId != knownJob) return std::nullopt;
        return dataType;
    }
    struct Question {
        std::wstring printer;
        DWORD jobId;
        DWORD level;
    };
    std::optional<uint32_t> ReadPrinterDataNumber(const std::wstring&,
                                                  const std::wstring& valueName) override {
        // The setting is answered for any printer; only the value name asked for is recorded.
        settingAsked.push_back(valueName);
        return setting;
    }
    std::vector<Question> asked;
    std::vector<std::wstring> settingAsked;
    DWORD knownJob = 0;
    std::wstring dataType;
    std::optional<uint32_t> setting;
};

class SpoolJobs : public ::testing::Test {
  protected:
    void SetUp() override { EnsureSampleDriver(); }
};

TEST_F(SpoolJobs, TheSpoolerKeepsAHeldOpenJobAndListsOrCancelsWhatItServes) {
    HeldOpenJob job;
    ASSERT_NE(job.JobId(), 0u);
    zel::PrinterQueue& spooler = zel::SpoolerPrinterQueue();
    EXPECT_TRUE(spooler.IsJobKnown(kSamplePrinter, job.JobId()));
    // An ID 1000 past the held job is assumed not to exist in this test's queue.
    EXPECT_FALSE(spooler.IsJobKnown(kSamplePrinter, job.JobId() + 1000));
    const std::optional<std::wstring> dataType =
        spooler.ReadJobDataType(kSamplePrinter, job.JobId(), 1);
    ASSERT_TRUE(dataType.has_value()) << "the job's information is read";
    EXPECT_TRUE(spooler.ReadJobDataType(kSamplePrinter, job.JobId(), 2).has_value());
    EXPECT_FALSE(spooler.ReadJobDataType(kSamplePrinter, job.JobId() + 1000, 1).has_value());
    const std::optional<std::vector<zel::QueuedJob>> listed =
        spooler.ListFirstJobs(kSamplePrinter, 4);
    // The listing is checked only when the spooler gives one. The held job must then come first,
    // and no more than the 4 asked for may be returned.
    if (listed && !listed->empty()) {
        EXPECT_EQ(listed->front().jobId, job.JobId());
        EXPECT_LE(listed->size(), 4u);
    }
    EXPECT_FALSE(spooler.ListFirstJobs(L"No Such Printer", 4).has_value());
    EXPECT_FALSE(spooler.CancelJob(L"No Such Printer", job.JobId()));
}

TEST_F(SpoolJobs, WaitingForAPortFileJobEndsTheMeterWithoutWaitingForTheJob) {
    HeldOpenJob job;
    ASSERT_NE(job.JobId(), 0u);
    TemporaryMeter meter;
    const auto started = std::chrono::steady_clock::now();
    // The job is still held open, yet the wait answers 1 within 5 seconds. The meter has been
    // destroyed before the answer, and the last check shows the job is still in the queue.
    EXPECT_EQ(zel::WaitForPrintingCompletion(kSamplePrinter, kSamplePort, job.JobId()), 1);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_LT(waited, std::chrono::seconds(5)) << "the job is still held open";
    EXPECT_TRUE(meter.log.destroyed) << "the meter's thread ended before the answer";
    EXPECT_EQ(meter.log.printer, kSamplePrinter);
    EXPECT_EQ(meter.log.port, kSamplePort);
    EXPECT_EQ(meter.log.mask, 0xFFFFFFFFu) << "every wait reason acknowledged by the meter";
    EXPECT_EQ(meter.log.jobId, job.JobId());
    EXPECT_EQ(meter.log.option, 0u) << "no progress display";
    EXPECT_TRUE(zel::SpoolerPrinterQueue().IsJobKnown(kSamplePrinter, job.JobId()));
}

TEST_F(SpoolJobs, WaitingAnswersZeroWhenNoMeterCanBeInitialised) {
    TemporaryMeter meter;
    // With Initialize answering -1, the wait answers 0 and AddPMJob is never reached, so jobId
    // stays 0. With no maker at all the answer is also 0.
    meter.log.initializeAnswer = -1;
    EXPECT_EQ(zel::WaitForPrintingCompletion(kSamplePrinter, kSamplePort, 7), 0);
    EXPECT_EQ(meter.log.jobId, 0u) << "no job handed to a meter that cannot work";
    zel::SetTemporaryProgressMeterMaker(nullptr);
    EXPECT_EQ(zel::WaitForPrintingCompletion(kSamplePrinter, kSamplePort, 7), 0);
}

TEST_F(SpoolJobs, AJobIsAnEmfSpoolOnlyWhenItsDataTypeSaysEmf) {
    HeldOpenJob job;
    ASSERT_NE(job.JobId(), 0u);
    // The spooler under Wine gives the job no data type: not EMF.
    EXPECT_EQ(zel::CPrinterStatus::IsEMFSpool(job.JobId(), kSamplePrinter, kSamplePort), 0);

    DataTypeQueue queue;
    queue.knownJob = job.JobId();
    // Only the exact "NT EMF 1.008" counts as EMF. "emf" in lower case, "RAW" and an empty type do
    // not.
    const std::pair<const wchar_t*, int> types[] = {
        {L"NT EMF 1.008", 1}, {L"RAW", 0}, {L"", 0}, {L"emf", 0}};
    for (const auto& [type, expected] : types) {
        queue.dataType = type;
        EXPECT_EQ(zel::CPrinterStatus::IsEMFSpool(job.JobId(), kSamplePrinter, kSamplePort),
                  expected)
            << std::string(type, type + wcslen(type));
    }
    queue.asked.clear();
    queue.dataType = L"NT EMF 1.008";
    // With an empty printer name the port is the name asked, at level 1.
    EXPECT_EQ(zel::CPrinterStatus::IsEMFSpool(job.JobId(), L"", kSamplePort), 1);
    ASSERT_EQ(queue.asked.size(), 1u);
    EXPECT_EQ(queue.asked[0].printer, kSamplePort) << "found by its port without a name";
    EXPECT_EQ(queue.asked[0].level, 1u);
    EXPECT_EQ(zel::CPrinterStatus::IsEMFSpool(job.JobId() + 1, kSamplePrinter, L""), 0);
}

TEST(RemoteProgress, TheServerOfAUncName) {
    // The server is the text between the leading two backslashes and the next one, and "." counts
    // as a server. The failing names lack the double backslash, the printer part or the server, or
    // are empty. A 259-character server is accepted and 260 is refused.
    EXPECT_EQ(zel::UncServerName(L"\\\\server\\printer"), std::wstring(L"server"));
    EXPECT_EQ(zel::UncServerName(L"\\\\.\\printer"), std::wstring(L"."));
    EXPECT_EQ(zel::PrinterNameWithoutServer(L"\\\\server\\printer"), L"printer");
    EXPECT_EQ(zel::PrinterNameWithoutServer(L"printer"), L"printer");
    for (const wchar_t* name : {L"printer", L"\\server\\printer", L"\\\\server", L"\\\\\\printer",
                                L"\\\\server\\", L""}) {
        EXPECT_FALSE(zel::UncServerName(name).has_value())
            << std::string(name, name + wcslen(name));
    }
    EXPECT_TRUE(zel::UncServerName(L"\\\\" + std::wstring(259, L's') + L"\\p").has_value());
    EXPECT_FALSE(zel::UncServerName(L"\\\\" + std::wstring(260, L's') + L"\\p").has_value());
}

TEST(RemoteProgress, TheDecisionTable) {
    struct Case {
        const char* what;
        bool nt;
        unsigned major;
        const wchar_t* printer;
        bool emf;
        std::optional<uint32_t> setting;
        bool remote;
    };
    // Remote progress needs an NT platform, a UNC name and an EMF start job. From version 6 on,
    // the despooling setting must also be present, and 1 gives true where 0 or none gives false.
    // Before 6 the setting is not consulted, so nullopt still gives true.
    const Case cases[] = {
        {"shared EMF printer that despools", true, 6, L"\\\\srv\\p", true, 1, true},
        {"not a UNC name", true, 6, L"p", true, 1, false},
        {"not spooled as EMF", true, 6, L"\\\\srv\\p", false, 1, false},
        {"despooling switched off", true, 6, L"\\\\srv\\p", true, 0, false},
        {"no despooling setting", true, 6, L"\\\\srv\\p", true, std::nullopt, false},
        {"before version 6 the setting is not asked", true, 5, L"\\\\srv\\p", true, std::nullopt,
         true},
        {"before version 6, but not EMF", true, 5, L"\\\\srv\\p", false, std::nullopt, false},
        {"not an NT platform", false, 6, L"\\\\srv\\p", true, 1, false},
    };
    for (const Case& c : cases) {
        zel::RemoteProgressFacts facts;
        facts.ntPlatform = c.nt;
        facts.majorVersion = c.major;
        facts.printerName = c.printer;
        facts.startJobEmf = c.emf;
        facts.despoolingSetting = c.setting;
        EXPECT_EQ(zel::ChooseRemoteProgress(facts), c.remote) << c.what;
    }
}

TEST(RemoteProgress, TheLocalServerIsReachedByLocalRpcAnyOtherByItsPipe) {
    const zel::RemoteBindingTarget dot = zel::ChooseRemoteBinding(L".", L"HOST", L"");
    EXPECT_EQ(dot.protocolSequence, L"ncalrpc");
    EXPECT_EQ(dot.networkAddress, L"");
    EXPECT_EQ(dot.endpoint, L"");
    EXPECT_EQ(zel::ChooseRemoteBinding(L"host", L"HOST", L"SVC").protocolSequence, L"ncalrpc");
    const zel::RemoteBindingTarget other = zel::ChooseRemoteBinding(L"srv", L"HOST", L"");
    EXPECT_EQ(other.protocolSequence, L"ncacn_np");
    EXPECT_EQ(other.networkAddress, L"srv");
    EXPECT_EQ(other.endpoint, L"\\pipe\\KAVRO_PM_RPCV2_01");
    EXPECT_EQ(zel::ChooseRemoteBinding(L"srv", L"HOST", L"SVC").endpoint, L"\\pipe\\SVC");
}

TEST_F(SpoolJobs, TheSpoolerReadsAPrintersDespoolingSetting) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{};
    defaults.DesiredAccess = PRINTER_ALL_ACCESS;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kSamplePrinter), &printer, &defaults));
    // A writable array because SetPrinterDataW takes a non-const name.
    wchar_t value[] = L"EMFDespoolingSetting";
    zel::PrinterQueue& spooler = zel::SpoolerPrinterQueue();
    std::optional<uint32_t> whenOn;
    std::optional<uint32_t> whenOff;
    // 5 is written first and then 0, and each value is read back straight after it is written. The
    // ternary stores the result under whichever of the two the written value belongs to.
    for (DWORD setting : {DWORD{5}, DWORD{0}}) {
        ASSERT_EQ(SetPrinterDataW(printer, value, REG_DWORD, reinterpret_cast<BYTE*>(&setting),
                                  sizeof(setting)),
                  static_cast<DWORD>(ERROR_SUCCESS));
        (setting != 0 ? whenOn : whenOff) = spooler.ReadPrinterDataNumber(kSamplePrinter, value);
    }
    // The spooler under Wine cannot delete printer data: the setting is left switched off.
    ClosePrinter(printer);
    EXPECT_EQ(whenOn, std::optional<uint32_t>(5));
    EXPECT_EQ(whenOff, std::optional<uint32_t>(0));
    EXPECT_FALSE(spooler.ReadPrinterDataNumber(kSamplePrinter, L"NoSuchSetting").has_value());
    EXPECT_FALSE(spooler.ReadPrinterDataNumber(L"No Such Printer", value).has_value());
}

TEST_F(SpoolJobs, TheRemoteDecisionAsksTheStartJobAndThePrintersDespoolingSetting) {
    // The spooler under Wine answers no printer data through a server's name: stood in for.
    DataTypeQueue queue;
    queue.knownJob = 31;
    // Built from the local computer's name so that the name is UNC but still refers to the sample
    // printer.
    const std::wstring shared = L"\\\\" + zel::LocalComputerName() + L"\\" + kSamplePrinter;
    struct Case {
        const wchar_t* dataType;
        std::optional<uint32_t> setting;
        bool remote;
    };
    const Case cases[] = {{L"NT EMF 1.008", 1, true},
                          {L"NT EMF 1.008", 0, false},
                          {L"NT EMF 1.008", std::nullopt, false},
                          {L"RAW", 1, false}};
    for (const Case& c : cases) {
        queue.dataType = c.dataType;
        queue.setting = c.setting;
        queue.asked.clear();
        queue.settingAsked.clear();
        // Each case asks exactly one job question: level 2 for job 31 under the full UNC name. The
        // setting is asked only when the data type is EMF.
        EXPECT_EQ(zel::DecideRemoteProgress(shared, 31), c.remote);
        ASSERT_EQ(queue.asked.size(), 1u);
        EXPECT_EQ(queue.asked[0].printer, shared);
        EXPECT_EQ(queue.asked[0].jobId, 31u);
        EXPECT_EQ(queue.asked[0].level, 2u) << "the start job's level-2 information";
    }
    // settingAsked was cleared at the start of the last case, which is RAW, so this checks that
    // case alone.
    EXPECT_TRUE(queue.settingAsked.empty()) << "no setting asked for a job that is not EMF";
    queue.asked.clear();
    // A local name answers false before any question is asked.
    EXPECT_FALSE(zel::DecideRemoteProgress(kSamplePrinter, 31)) << "not a UNC name";
    EXPECT_TRUE(queue.asked.empty()) << "nothing asked for a local name";
    queue.dataType = L"NT EMF 1.008";
    queue.setting = 1;
    queue.settingAsked.clear();
    EXPECT_TRUE(zel::DecideRemoteProgress(shared, 31));
    ASSERT_EQ(queue.settingAsked.size(), 1u);
    EXPECT_EQ(queue.settingAsked[0], L"EMFDespoolingSetting");
}

// The kit's port monitor service, run as a process for the life of the object.
class PortMonitorService {
  public:
    // The scenario and log files are named after the service. The program is found in
    // kit\ZLPMSRV.EXE beside the test executable. Both manual-reset events are created unsignalled
    // before the process starts so that the service opens the same ones by name.
    PortMonitorService(const std::wstring& service, const std::string& scenario)
        : m_service(service) {
        const std::wstring folder = TempFolder();
        m_scenario = folder + L"\\pm-" + service + L".scn";
        m_log = folder + L"\\pm-" + service + L".log";
        WriteFileBytes(m_scenario, scenario);
        DeleteFileW(m_log.c_str());
        wchar_t exe[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring program = exe;
        program = program.substr(0, program.find_last_of(L'\\')) + L"\\kit\\ZLPMSRV.EXE";
        const std::wstring events = L"Local\\ZLPMSRV-" + service;
        m_ready = CreateEventW(nullptr, TRUE, FALSE, (events + L"-ready").c_str());
        m_stop = CreateEventW(nullptr, TRUE, FALSE, (events + L"-stop").c_str());
        std::wstring command =
            L"\"" + program + L"\" " + service + L" \"" + m_scenario + L"\" \"" + m_log + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &m_process)) {
            // The thread handle is not needed; only the process handle is kept for Stop.
            CloseHandle(m_process.hThread);
            HANDLE waits[] = {m_ready, m_process.hProcess};
            // Waits up to 20 seconds for either the ready event or the process ending. Only the
            // ready event counts as listening, so a service that exits early leaves Listening
            // false.
            m_listening = WaitForMultipleObjects(2, waits, FALSE, 20000) == WAIT_OBJECT_0;
        }
    }
    ~PortMonitorService() { Stop(); }
    bool Listening() const { return m_listening; }
    // Stop signals the service to end, waits up to 20 seconds, then closes every handle and nulls
    // it. Calling it again, as the destructor does after an explicit Stop, then does nothing.
    void Stop() {
        if (m_process.hProcess != nullptr) {
            SetEvent(m_stop);
            WaitForSingleObject(m_process.hProcess, 20000);
            CloseHandle(m_process.hProcess);
            m_process.hProcess = nullptr;
        }
        if (m_ready != nullptr) CloseHandle(m_ready);
        if (m_stop != nullptr) CloseHandle(m_stop);
        m_ready = m_stop = nullptr;
    }
    // The whole file is re-read on every call, and a trailing '\r' is removed so that lines
    // compare equal whatever line ending the service writes.
    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        std::istringstream text(ReadFileBytes(m_log));
        std::string line;
        while (std::getline(text, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    bool Logged(const std::string& line) const {
        for (const std::string& logged : Log()) {
            if (logged == line) return true;
        }
        return false;
    }

  private:
    std::wstring m_service;
    std::wstring m_scenario;
    std::wstring m_log;
    HANDLE m_ready = nullptr;
    HANDLE m_stop = nullptr;
    PROCESS_INFORMATION m_process{};
    bool m_listening = false;
};

// The same scenario format as the progress interface stand-in plays.
constexpr char kServiceJobs[] =
    "printer KAVRO ZJ5000 series\n"
    "  job 7\n"
    "    at 0 sheets 1/1 progress 0/100\n"
    "  job 9 Quarterly report\n"
    "    at 0 sheets 2/3 progress 40/100 remaining 12 status 0\n"
    "    wait 0 0x2000\n";

TEST(RemoteProgressService, TheClientFollowsAJobThroughTheService) {
    PortMonitorService service(L"ZEL_TEST_PM", kServiceJobs);
    ASSERT_TRUE(service.Listening());
    // The "." server makes the client bind by local RPC, as the binding test shows.
    const std::wstring printer = L"\\\\.\\KAVRO ZJ5000 series";
    std::unique_ptr<zel::RemoteProgressInterface> remote =
        zel::RemoteProgressInterface::Load(L"kvpgi10.dll", printer, L"ZEL_TEST_PM");
    ASSERT_TRUE(remote) << "RPC status " << GetLastError();

    const DWORD jobId = 9;
    const DWORD handle = remote->Open(printer, L"FILE:", 1, &jobId);
    EXPECT_NE(handle, 0u);
    EXPECT_GT(remote->Test(handle), 0);
    const DWORD progressJob = remote->GetCurrentJob(handle);
    // Job 9 is the second job in the scenario, and the interface finds it as progress job 0x101
    // while the other job is 0x100.
    EXPECT_EQ(progressJob, 0x101u) << "the job the interface was opened for, not the first";
    EXPECT_EQ(remote->TestJob(handle, progressJob), 1);

    DWORD value = 0;
    DWORD returned = 0;
    // Information 3 gives the job ID 9 in 4 bytes, and 103 gives the pair done 40 and total 100
    // from the scenario.
    EXPECT_EQ(remote->GetJobInfo(handle, progressJob, 3, &value, 4, &returned), 1);
    EXPECT_EQ(value, 9u);
    EXPECT_EQ(returned, 4u);
    DWORD progress[2] = {};
    EXPECT_EQ(remote->GetJobInfo(handle, progressJob, 103, progress, sizeof(progress), &returned),
              1);
    EXPECT_EQ(progress[0], 40u);
    EXPECT_EQ(progress[1], 100u);
    wchar_t document[65] = {};
    // 130 bytes is the 65-character buffer. The answer 34 is "Quarterly report", 16 characters
    // plus its zero, at 2 bytes each.
    EXPECT_EQ(remote->GetJobInfo(handle, progressJob, 23, document, 130, &returned), 1);
    EXPECT_STREQ(document, L"Quarterly report");
    EXPECT_EQ(returned, 34u) << "the text and its zero";
    // A buffer smaller than the text: it is cut to the buffer, and no more than asked is written.
    unsigned char small[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    // A 2-byte buffer gets only the first UTF-16 character, whose first byte is 'Q'. Byte 2 keeps
    // its 0xAA, showing nothing beyond the size was written.
    EXPECT_EQ(remote->GetJobInfo(handle, progressJob, 23, small, 2, &returned), 1);
    EXPECT_EQ(returned, 2u);
    EXPECT_EQ(small[0], 'Q');
    EXPECT_EQ(small[2], 0xAA);
    remote->GetJobInfo(handle, progressJob, 23, nullptr, 0, &returned);
    EXPECT_EQ(returned, 0u) << "nothing comes back for no buffer";

    // Commands and acknowledgements change what the service answers next.
    const DWORD pause = 1;
    // Command 1 written to 201 pauses the job, so status 101 reads 0x10. Wait reasons at 203 start
    // as the scenario's 0x2000, and writing that value back to 203 acknowledges it, leaving 0.
    EXPECT_EQ(remote->SetJobInfo(handle, progressJob, 201, &pause), 1);
    EXPECT_EQ(remote->GetJobInfo(handle, progressJob, 101, &value, 4, &returned), 1);
    EXPECT_EQ(value, 0x10u) << "paused";
    EXPECT_EQ(remote->GetJobInfo(handle, progressJob, 203, &value, 4, &returned), 1);
    EXPECT_EQ(value, 0x2000u);
    const DWORD acknowledged = 0x2000;
    EXPECT_EQ(remote->SetJobInfo(handle, progressJob, 203, &acknowledged), 1);
    EXPECT_EQ(remote->GetJobInfo(handle, progressJob, 203, &value, 4, &returned), 1);
    EXPECT_EQ(value, 0u) << "the wait reason is acknowledged";

    const DWORD command = 3;
    EXPECT_EQ(remote->SetJobInfo(handle, progressJob, 201, &command), 1);
    const DWORD done[2] = {5, 6};
    EXPECT_EQ(remote->SetJobInfo(handle, progressJob, 103, done), 1);
    EXPECT_EQ(remote->SetJobInfo(handle, progressJob, 22, &command), 1);
    // After command 3 and a start and end of progress, the job tests as gone while job 0x100
    // remains current.
    EXPECT_EQ(remote->StartProgress(handle, progressJob), 1);
    EXPECT_EQ(remote->EndProgress(handle, progressJob), 1);
    EXPECT_EQ(remote->TestJob(handle, progressJob), 0) << "deleted";
    EXPECT_EQ(remote->GetCurrentJob(handle), 0x100u) << "the other job still runs";
    EXPECT_EQ(remote->Close(handle), 1);
    EXPECT_EQ(remote->Free(), 1);
    // The interface is released and the service stopped before the log is read, so the log holds
    // every line the service wrote.
    remote.reset();
    service.Stop();

    EXPECT_TRUE(service.Logged("load \\\\.\\KAVRO ZJ5000 series kvpgi10.dll"));
    EXPECT_TRUE(service.Logged("open KAVRO ZJ5000 series FILE: 1 4 9"))
        << "the printer without its server, the job ID as 4 bytes";
    // 257 is progress job 0x101 written in decimal.
    EXPECT_TRUE(service.Logged("get 257 23 15")) << "an empty buffer sends the placeholder";
    // The 4 bytes of command 3 are logged low byte first, and the pair 5 and 6 is logged as 8
    // bytes.
    EXPECT_TRUE(service.Logged("set 257 201 4 03000000"));
    EXPECT_TRUE(service.Logged("set 257 103 8 0500000006000000"));
    EXPECT_TRUE(service.Logged("set 257 22 15 4b564d415f44554d4d595f44415441"))
        << "other information sends the placeholder \"KVMA_DUMMY_DATA\"";
    EXPECT_TRUE(service.Logged("free"));
}

TEST(RemoteProgressService, AFailedLoadOrAServiceThatIsGoneFailsTheCalls) {
    {
        // The scenario makes the service's load fail, so Load answers no interface.
        PortMonitorService service(L"ZEL_TEST_PM_FAIL", "fault ProgressLoad return 0\n");
        ASSERT_TRUE(service.Listening());
        EXPECT_FALSE(
            zel::RemoteProgressInterface::Load(L"kvpgi10.dll", L"\\\\.\\KAVRO ZJ5000 series", L""));
    }
    std::unique_ptr<zel::RemoteProgressInterface> remote;
    {
        PortMonitorService service(L"ZEL_TEST_PM_GONE", kServiceJobs);
        ASSERT_TRUE(service.Listening());
        // The interface outlives its service, whose scope ends next.
        remote =
            zel::RemoteProgressInterface::Load(L"kvpgi10.dll", L"\\\\.\\KAVRO ZJ5000 series", L"");
        ASSERT_TRUE(remote);
    }
    // The service has ended: each call fails with the RPC status instead of faulting.
    SetLastError(0);
    const DWORD jobId = 7;
    EXPECT_EQ(remote->Open(L"\\\\.\\KAVRO ZJ5000 series", L"FILE:", 1, &jobId), 0u);
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(remote->Test(0), 0);
    DWORD value = 0;
    // 99 shows that a failed GetJobInfo resets returned to 0 instead of leaving it as it was.
    DWORD returned = 99;
    EXPECT_EQ(remote->GetJobInfo(0, 100, 3, &value, 4, &returned), 0);
    EXPECT_EQ(returned, 0u);
    remote.reset();
    // With no service listening Load fails. A name without a server is refused as well.
    EXPECT_FALSE(
        zel::RemoteProgressInterface::Load(L"kvpgi10.dll", L"\\\\.\\KAVRO ZJ5000 series", L""))
        << "no service listens";
    EXPECT_FALSE(zel::RemoteProgressInterface::Load(L"kvpgi10.dll", L"KAVRO ZJ5000 series", L""))
        << "not a UNC name";
}

TEST(DisplaySpoolJob, OpensTheQueueWindowThroughTheShellOnlyForANamedPrinter) {
    RecordingShellActions shell;
    // Any value serves as owner, because it only has to come back unchanged in the recorded call.
    HWND owner = reinterpret_cast<HWND>(0x1234);
    // An empty or null name answers 0xFFFFFFFF without reaching the shell. A named printer answers
    // 0 even though the shell answered false.
    EXPECT_EQ(PrDisplaySpoolJob(L"", owner), 0xFFFFFFFFu);
    EXPECT_EQ(PrDisplaySpoolJob(nullptr, owner), 0xFFFFFFFFu);
    EXPECT_TRUE(shell.Calls().empty());
    shell.printerQueueAnswer = false;
    EXPECT_EQ(PrDisplaySpoolJob(kSamplePrinter, owner), 0u);
    const std::vector<ShellCall> calls = shell.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, ShellCall::Kind::kOpenPrinterQueue);
    EXPECT_EQ(calls[0].owner, owner);
    EXPECT_EQ(calls[0].target, kSamplePrinter);
}

class MonitoringWithJobDescription : public MonitoringExportsTest {};

TEST_F(MonitoringWithJobDescription, APortFileJobIsWaitedForAndMonitoringDoesNotStart) {
    ScopedScenario scenario(SampleScenario());
    TemporaryMeter meter;
    // A port-file description: flag 7 and job 42.
    const std::vector<uint8_t> portFile = Block({JobEntry(u"42")}, {7});
    EXPECT_EQ(PrMonitoringStart(nullptr, kSamplePrinter, kSampleDriver, kSamplePort, kSampleModel,
                                L"", L"", portFile.data()),
              1);
    // Monitoring is not started. Instead the temporary meter waits for job 42 on the sample
    // printer and port, and it is destroyed before the answer 1.
    EXPECT_TRUE(meter.log.destroyed);
    EXPECT_EQ(meter.log.jobId, 42u);
    EXPECT_EQ(meter.log.printer, kSamplePrinter);
    EXPECT_EQ(meter.log.port, kSamplePort);
    EXPECT_EQ(zel::BdApiBase().References(), 0) << "no lasting reference kept";
    DWORD channel = 0;
    EXPECT_EQ(PrGetChannel(&channel), 1) << "no monitoring buffer";
}

TEST_F(MonitoringWithJobDescription, OtherDescriptionsStartMonitoring) {
    ScopedScenario scenario(SampleScenario());
    TemporaryMeter meter;
    std::vector<uint8_t> broken = Block({JobEntry(u"42")}, {7});
    // An entry count of 9 written at offset 16 is refused like "more entries than the table
    // holds", so this block is not a port-file job.
    PutUint32(&broken, 16, 9);
    const std::vector<std::vector<uint8_t>> descriptions = {Block({JobEntry(u"42")}, {8}),
                                                            Block({}, {7}), broken};
    for (const std::vector<uint8_t>& description : descriptions) {
        EXPECT_EQ(PrMonitoringStart(nullptr, kSamplePrinter, kSampleDriver, kSamplePort,
                                    kSampleModel, L"", L"", description.data()),
                  0);
        // All three descriptions start monitoring, answering 0, and PrMonitoringEnd ends each one
        // before the next. No temporary meter is ever made.
        EXPECT_EQ(PrMonitoringEnd(), 0);
    }
    EXPECT_FALSE(meter.log.made);
}

}  // namespace
}  // namespace zeltest
