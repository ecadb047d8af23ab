// zelquery.exe run as a user runs it, against the sample driver and the simulated printer; its
// standard output is read back as JSON.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/registry_layout.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"
#include "tools/zelquery/query_result_text.h"

namespace zeltest {
namespace {

using Json = nlohmann::json;

// One JSON value per line of the output.
std::vector<Json> JsonLines(const std::string& out) {
    // Lines are split on newlines, a trailing carriage return is dropped and blank lines are
    // skipped. Json::parse throws on a line that is not JSON, so such a line fails the calling
    // test instead of being skipped.
    std::vector<Json> values;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) values.push_back(Json::parse(line));
    }
    return values;
}

// Returns a pointer into list, valid only while list lives, or nullptr when no entry of its
// printers array has that name.
const Json* FindPrinter(const Json& list, const std::string& name) {
    for (const Json& printer : list["printers"]) {
        if (printer["name"] == name) return &printer;
    }
    return nullptr;
}

class Zelquery : public ::testing::Test {
  protected:
    // The sample driver and printer are set up before every test, so each test can name the sample
    // printer.
    void SetUp() override { EnsureSampleDriver(); }
};

TEST_F(Zelquery, JsonGivesTheDecodedStatusOfThePrinter) {
    // No install-data changes and the default scenario: the reply text, status code 4 and the four
    // ink levels checked below all come from that scenario.
    ScopedInstallData installData({});
    ScopedScenario scenario(SampleScenario());
    const ProgramRun run = RunZelquery(L"--json \"KAVRO ZJ5000 series\"");
    EXPECT_EQ(run.exitCode, 0u);
    const std::vector<Json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    const Json& out = lines[0];
    EXPECT_EQ(out["printer"], "KAVRO ZJ5000 series");
    EXPECT_EQ(out["reply"]["form"], "text");
    EXPECT_EQ(out["reply"]["text"], kSampleReply);
    EXPECT_EQ(out["reply"]["length"], std::string(kSampleReply).size());
    EXPECT_EQ(out["status"]["status_code"], 4);
    std::vector<int> levels;
    for (const Json& ink : out["status"]["inks"]) levels.push_back(ink["level"]);
    EXPECT_EQ(levels, (std::vector<int>{75, 40, 60, 20}));
}

TEST_F(Zelquery, AFailureIsAJsonObjectWithItsCodeAndTheExitCodeIsNotZero) {
    ScopedInstallData installData({});
    // The scenario's device ID names model ZJ9000 instead of ZJ5000. The test expects a single
    // error object with code -57, the message from DescribeQueryFailure and exit code 1.
    ScopedScenario scenario(SampleScenario("MFG:KAVRO;CMD:BDC;MDL:ZJ9000;"));
    const ProgramRun run = RunZelquery(L"--json \"KAVRO ZJ5000 series\"");
    EXPECT_EQ(run.exitCode, 1u);
    const std::vector<Json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    EXPECT_EQ(lines[0]["error"]["code"], -57);
    EXPECT_EQ(lines[0]["error"]["message"], zelquery::DescribeQueryFailure(-57));
    EXPECT_FALSE(lines[0].contains("status"));
}

TEST_F(Zelquery, WatchJsonPrintsOneEventPerLineFromStartToEnd) {
    ScopedInstallData installData({});
    ScopedScenario scenario(SampleScenario());
    // --seconds 1 bounds the watch, so the run ends on its own and its output is complete when it
    // is read.
    const ProgramRun run = RunZelquery(L"--watch --json \"KAVRO ZJ5000 series\" --seconds 1");
    EXPECT_EQ(run.exitCode, 0u);
    const std::vector<Json> lines = JsonLines(run.out);
    std::vector<std::string> events;
    for (const Json& line : lines) events.push_back(line["event"]);
    // The sequence is compared whole, so any extra, missing or reordered event fails, and the raw
    // output is attached to help diagnosis.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "channel", "model_check", "polling",
                                                "status", "ended"}))
        << run.out;
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["model"], "ZJ5000");
    EXPECT_EQ(lines[1]["channel"], 4);
    EXPECT_EQ(lines[2]["model"], "same");
    const Json& status = lines[4];
    EXPECT_EQ(status["result"], 1);
    EXPECT_EQ(status["error_status"], false);
    EXPECT_EQ(status["printing"], false);
    EXPECT_EQ(status["inks"], Json::parse("[75,40,60,20]"));
}

TEST_F(Zelquery, WatchJsonReportsAPrinterTheSpoolerDoesNotKnow) {
    // No fixture data is needed: the spooler knows no printer of this name, so the watch stops at
    // once with one error event and exit code 1.
    const ProgramRun run = RunZelquery(L"--watch --json \"No Such Printer\" --seconds 1");
    EXPECT_EQ(run.exitCode, 1u);
    const std::vector<Json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    EXPECT_EQ(lines[0]["event"], "error");
    EXPECT_NE(lines[0]["error"]["code"], 0);
}

// A job the progress interface stand-in (kvpgi10.dll beside zelquery.exe) reports: it prints
// from the start, moves on at 1.5 s and is done at 3.5 s, while the printer's status stays idle.
// Each step lasts well over a poll, so a slow poll still sees it.
const char kJobLines[] =
    "job 12 Quarterly report\n"
    "  ends 3500\n"
    "  at 0 sheets 1/3 progress 10/100 remaining 40\n"
    "  at 1500 sheets 2/3 progress 60/100 remaining 10\n";

// Lines of the output that contain a text, in order.
std::vector<std::string> LinesWith(const std::string& out, const std::string& text) {
    // Each match is cut from where the text starts, so whatever comes before it on the line is
    // dropped and the comparison sees only the message.
    std::vector<std::string> found;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t at = line.find(text);
        if (at != std::string::npos) found.push_back(line.substr(at));
    }
    return found;
}

TEST_F(Zelquery, WatchPrintsTheJobsProgressWhileTheProgressInterfaceReportsIt) {
    ScopedInstallData installData({});
    ScopedScenario scenario(SampleScenario("MFG:KAVRO;CMD:BDC;MDL:ZJ5000;CLS:PRINTER;",
                                           "channel 0x10000005 mode 0x3\nchannel 0x4 mode 0x4\n",
                                           kJobLines));
    // Six seconds outlast the job's 3.5 s, so both of its steps and its end fall inside the watch.
    const ProgramRun run = RunZelquery(L"--watch \"KAVRO ZJ5000 series\" --seconds 6");
    EXPECT_EQ(run.exitCode, 0u);
    // While the job prints zelquery looks every second, so each step of the job shows.
    EXPECT_EQ(
        LinesWith(run.out, "job"),
        (std::vector<std::string>{"job 12 \"Quarterly report\": sheet 1 of 3, 10%, about 40 s left",
                                  "job 12 \"Quarterly report\": sheet 2 of 3, 60%, about 10 s left",
                                  "job printing"}))
        << run.out;
    // The printer's status stays idle while the job runs, so a single status line is expected over
    // the whole watch.
    EXPECT_EQ(LinesWith(run.out, "status ").size(), 1u) << run.out;
}

TEST_F(Zelquery, WatchWithoutAProgressInterfacePrintsNoJobEvents) {
    ScopedInstallData installData({});
    ScopedScenario scenario(SampleScenario("MFG:KAVRO;CMD:BDC;MDL:ZJ5000;CLS:PRINTER;",
                                           "channel 0x10000005 mode 0x3\nchannel 0x4 mode 0x4\n",
                                           kJobLines));
    // Every variant of the stand-in refuses to load.
    SetEnvironmentVariableW(L"ZEL_PGI_REFUSE", L"1");
    const ProgramRun run = RunZelquery(L"--watch --json \"KAVRO ZJ5000 series\" --seconds 2");
    SetEnvironmentVariableW(L"ZEL_PGI_REFUSE", nullptr);
    EXPECT_EQ(run.exitCode, 0u);
    std::vector<std::string> events;
    for (const Json& line : JsonLines(run.out)) events.push_back(line["event"]);
    // Same six events as a watch with no job: without a progress interface no job event appears,
    // even though kJobLines describes one.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "channel", "model_check", "polling",
                                                "status", "ended"}))
        << run.out;
}

// A printer whose driver is not of this maker: its data file names no install data.
class ForeignPrinter {
  public:
    ForeignPrinter() {
        // The driver file is a copy of the sample ZJDRV.DLL under another name; what makes the
        // printer foreign is its data file, whose only section holds no install data.
        const std::wstring folder = TempFolder() + L"zeltest-foreign";
        CreateDirectoryW(folder.c_str(), nullptr);
        std::wstring driverFile = folder + L"\\OTHERDRV.DLL";
        std::wstring dataFile = folder + L"\\OTHER.INI";
        CopyFileW((zelkit::DefaultSampleSourceFolder() + L"ZJDRV.DLL").c_str(), driverFile.c_str(),
                  FALSE);
        WriteFileBytes(dataFile, "[Other]\r\nKey=1\r\n");
        DRIVER_INFO_3W driver{};
        driver.cVersion = 3;
        driver.pName = const_cast<wchar_t*>(kName);
        driver.pDriverPath = &driverFile[0];
        driver.pDataFile = &dataFile[0];
        driver.pConfigFile = &driverFile[0];
        EXPECT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver),
                                        APD_COPY_ALL_FILES | APD_COPY_FROM_DIRECTORY));
        PRINTER_INFO_2W printer{};
        printer.pPrinterName = const_cast<wchar_t*>(kName);
        printer.pPortName = const_cast<wchar_t*>(L"FILE:");
        printer.pDriverName = const_cast<wchar_t*>(kName);
        printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
        printer.pDatatype = const_cast<wchar_t*>(L"RAW");
        // The handle is closed at once; the printer stays installed until the destructor removes
        // it.
        HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
        if (added != nullptr) ClosePrinter(added);
    }
    ~ForeignPrinter() { zelkit::RemoveSamplePrinter(kName); }

    static constexpr wchar_t kName[] = L"Other Maker Printer";
};

// A second printer on the sample driver, with monitoring switched off in its printer data.
class MaskedPrinter {
  public:
    MaskedPrinter() {
        // Installed under its own name on the sample driver, so the list holds both it and the
        // sample printer.
        zelkit::SampleDriverSetup setup;
        setup.printerName = kName;
        std::wstring error;
        EXPECT_TRUE(zelkit::InstallSampleDriver(setup, &error)) << error.c_str();
        HANDLE printer = nullptr;
        PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
        if (OpenPrinterW(const_cast<wchar_t*>(kName), &printer, &access)) {
            // The DWORD 1 written under kMonitorMaskValue is what the list test expects to see
            // reported as monitoring_switched_off.
            DWORD masked = 1;
            SetPrinterDataW(printer, const_cast<wchar_t*>(zel::layout::kMonitorMaskValue),
                            REG_DWORD, reinterpret_cast<BYTE*>(&masked), sizeof(masked));
            ClosePrinter(printer);
        }
    }
    ~MaskedPrinter() { zelkit::RemoveSamplePrinter(kName); }

    static constexpr wchar_t kName[] = L"KAVRO ZJ5000 masked";
};

TEST_F(Zelquery, ListTellsWhichPrintersCanBeWatchedAndWhyNot) {
    // Three printers are listed together (the watchable sample, the foreign one and the masked
    // one), and each is found by name through FindPrinter.
    ScopedInstallData installData({});
    ForeignPrinter foreign;
    MaskedPrinter masked;
    const ProgramRun run = RunZelquery(L"--list --json");
    EXPECT_EQ(run.exitCode, 0u);
    const std::vector<Json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    const Json* sample = FindPrinter(lines[0], "KAVRO ZJ5000 series");
    ASSERT_NE(sample, nullptr) << run.out;
    EXPECT_EQ((*sample)["can_watch"], true);
    EXPECT_EQ((*sample)["model"], "ZJ5000");
    // Paths are matched by substring because their folders depend on where the driver files were
    // installed.
    EXPECT_NE((*sample)["data_file"].get<std::string>().find("ZJ5000.INI"), std::string::npos);
    EXPECT_NE((*sample)["bidirectional_library"].get<std::string>().find("BDAPI.DLL"),
              std::string::npos);
    const Json* other = FindPrinter(lines[0], "Other Maker Printer");
    ASSERT_NE(other, nullptr) << run.out;
    EXPECT_EQ((*other)["can_watch"], false);
    EXPECT_EQ((*other)["problem"], "no_install_data");
    EXPECT_EQ((*other)["reason"], "not a driver of this maker: no install data");
    const Json* off = FindPrinter(lines[0], "KAVRO ZJ5000 masked");
    ASSERT_NE(off, nullptr) << run.out;
    EXPECT_EQ((*off)["problem"], "monitoring_switched_off");

    // The text form repeats the verdicts with CRLF line ends. The foreign printer's entry has no
    // model, so its parenthesis closes right after the port.
    const ProgramRun text = RunZelquery(L"--list");
    EXPECT_EQ(text.exitCode, 0u);
    EXPECT_NE(text.out.find("can watch:\r\n  KAVRO ZJ5000 series (driver KAVRO ZJ5000 series, "
                            "port FILE:, model ZJ5000)\r\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("  Other Maker Printer (driver Other Maker Printer, port FILE:): not "
                            "a driver of this maker: no install data\r\n"),
              std::string::npos)
        << text.out;
}

TEST_F(Zelquery, ListNamesTheFirstThingTheDriverLacks) {
    // Each case makes one install-data change and names the problem expected, or nullptr when none
    // must be reported.
    const struct {
        InstallDataChange change;
        const char* problem;
    } cases[] = {
        {{"ModelID", std::nullopt}, "no_model"},
        {{"BDAPI32", "\"NOSUCHBD.DLL\""}, nullptr},  // falls back to BDAPI.DLL, as monitoring does
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so each case runs under its own ScopedInstallData holding only
        // its change.
        ScopedInstallData installData({c.change});
        const std::vector<Json> lines = JsonLines(RunZelquery(L"--list --json").out);
        ASSERT_EQ(lines.size(), 1u);
        const Json* sample = FindPrinter(lines[0], "KAVRO ZJ5000 series");
        ASSERT_NE(sample, nullptr);
        if (c.problem == nullptr) {
            // Streaming c.change.first puts the key of the failing case into the message.
            EXPECT_TRUE((*sample)["problem"].is_null()) << c.change.first;
        } else {
            EXPECT_EQ((*sample)["problem"], c.problem) << c.change.first;
        }
    }
}

// --links asks the monitor library for every link category of the sample printer: the ink shop's
// addresses come from the driver's install data, and the support key is not installed.
TEST_F(Zelquery, LinksGiveEveryCategorysAddress) {
    // No ScopedInstallData here: the addresses come from the sample driver's install data as it
    // stands.
    const ProgramRun json = RunZelquery(L"--links --json \"KAVRO ZJ5000 series\"");
    EXPECT_EQ(json.exitCode, 0u);
    const std::vector<Json> lines = JsonLines(json.out);
    ASSERT_EQ(lines.size(), 1u) << json.out;
    const Json& links = lines[0]["links"];
    // Four categories in a fixed order, and only the first, support, has no address. The order
    // address is matched as a substring because it may carry more text.
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[0]["id"], "support");
    EXPECT_TRUE(links[0]["address"].is_null());
    EXPECT_EQ(links[1]["address"], "https://shop.example.invalid/zj5000/intro");
    const std::string order = links[2]["address"].get<std::string>();
    EXPECT_NE(order.find("https://shop.example.invalid/zj5000/order"), std::string::npos);
    EXPECT_EQ(links[3]["address"], "https://smart.example.invalid/zj5000");

    const ProgramRun text = RunZelquery(L"--links \"KAVRO ZJ5000 series\"");
    // The text form lists support first, with none for its missing address.
    EXPECT_NE(text.out.find("links of KAVRO ZJ5000 series:\r\n  support (6): none\r\n"),
              std::string::npos)
        << text.out;
    // Without a printer name --links exits with code 2.
    EXPECT_EQ(RunZelquery(L"--links").exitCode, 2u);
}

}  // namespace
}  // namespace zeltest
