// zelquery's JSON outputs, read back the way a program reading them would: parsed as JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/portable/zelquery_sample_reply.h"
#include "tools/zelquery/command_options.h"
#include "tools/zelquery/printer_list_output.h"
#include "tools/zelquery/query_result_json.h"
#include "tools/zelquery/query_result_text.h"
#include "tools/zelquery/watch_event_json.h"

namespace zelquery {
namespace {

// Views the string's bytes as unsigned, as the reply decoders take them; the string must outlive
// the pointer.
const unsigned char* Bytes(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// What zelquery prints, parsed again; the printed text must be one line of ASCII.
Json Printed(const Json& value) {
    const std::string text = JsonText(value);
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    for (const char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << text;
    return Json::parse(text);
}

Json Reply(const std::string& reply) {
    // Every reply is decoded as coming from the same printer name.
    return Printed(StatusReplyJson("KAVRO ZJ5000 series", Bytes(reply), reply.size()));
}

const std::string& kBinaryReply = kSampleBinaryReply;

TEST(ZelqueryJson, BinaryReplyGivesEveryDecodedFieldAsNumbersAndArrays) {
    // The sample binary reply is 38 bytes, so its hex field has 76 digits; text stays null for a
    // binary reply and decode_error stays null on success.
    const Json out = Reply(kBinaryReply);
    EXPECT_EQ(out["printer"], "KAVRO ZJ5000 series");
    EXPECT_EQ(out["reply"]["length"], 38);
    EXPECT_EQ(out["reply"]["form"], "binary");
    EXPECT_EQ(out["reply"]["hex"].get<std::string>().substr(0, 24), "40424443205354320D0A1A00");
    EXPECT_EQ(out["reply"]["hex"].get<std::string>().size(), 76u);
    EXPECT_TRUE(out["reply"]["text"].is_null());
    EXPECT_TRUE(out["decode_error"].is_null());
    const Json& status = out["status"];
    EXPECT_EQ(status["status_code"], 4);
    EXPECT_TRUE(status["error_code"].is_null());
    // Levels keep their number and gain a meaning, 100 a percent and 255 unknown; warnings come as
    // an array of numbers and the job as id and name.
    EXPECT_EQ(status["inks"],
              Json::parse(R"([{"index":1,"code":5,"colour":0,"level":100,"level_meaning":"percent"},
                              {"index":2,"code":5,"colour":3,"level":255,
                               "level_meaning":"unknown"}])"));
    EXPECT_EQ(status["warnings"], Json::parse("[16,17]"));
    EXPECT_EQ(status["cancelled"], false);
    EXPECT_EQ(status["job"], Json::parse(R"({"id":305419896,"name":"Doc"})"));
}

TEST(ZelqueryJson, TextReplyKeepsItsTextAndNamesTheSpecialLevels) {
    const std::string reply = "@BDC ST\r\nST:04;ER:02;IQ:4BCIRE;CA:81;INK:00010003;\x0c";
    // A text reply is kept whole in reply.text; the error code, the cancelled flag and three inks
    // are read from it, with a null job and an empty warnings array rather than null.
    const Json out = Reply(reply);
    EXPECT_EQ(out["reply"]["form"], "text");
    EXPECT_EQ(out["reply"]["text"], reply);
    const Json& status = out["status"];
    EXPECT_EQ(status["error_code"], 2);
    EXPECT_EQ(status["cancelled"], true);
    EXPECT_TRUE(status["job"].is_null());
    EXPECT_TRUE(status["warnings"].is_array());
    EXPECT_TRUE(status["warnings"].empty());
    ASSERT_EQ(status["inks"].size(), 3u);
    EXPECT_EQ(status["inks"][0]["level"], 75);
    EXPECT_EQ(status["inks"][0]["code"], 1);
    EXPECT_TRUE(status["inks"][0]["colour"].is_null()) << "the text form gives no colour here";
    // Special levels are named, 253 as check_cartridge; an ink the text gives no code for gets a
    // null code.
    EXPECT_EQ(status["inks"][1]["level"], 253);
    EXPECT_EQ(status["inks"][1]["level_meaning"], "check_cartridge");
    EXPECT_EQ(status["inks"][2]["level_meaning"], "empty_or_wrong");
    EXPECT_TRUE(status["inks"][2]["code"].is_null());
}

TEST(ZelqueryJson, RefusedRepliesGiveNoStatusAndTheParsersReason) {
    // The explicit lengths here and below are needed because the bytes hold \x00, which would
    // otherwise end the string early.
    const struct {
        std::string reply;
        const char* form;
        const char* reason;
    } cases[] = {
        {std::string("@BDC ST2\r\n\x09\x00\x01\x01\x04", 15), "binary",
         "declared length beyond the bytes received"},
        {"hello", "other", "not a status reply of a known form"},
    };
    // The form is still named and the length still given, but status is null and decode_error
    // holds the parser's reason: a binary reply declaring more bytes than the 15 received, and
    // text of no known form.
    for (const auto& c : cases) {
        const Json out = Reply(c.reply);
        EXPECT_EQ(out["reply"]["form"], c.form);
        EXPECT_EQ(out["reply"]["length"], c.reply.size());
        EXPECT_TRUE(out["status"].is_null());
        EXPECT_EQ(out["decode_error"], c.reason);
    }
}

TEST(ZelqueryJson, BytesBeyondAsciiSurviveAsTheirOwnCharacters) {
    // A job name in the system code page ("Caf\xe9") and a text reply holding a byte that is not
    // UTF-8: neither is refused, and each byte comes back as the character of its number.
    const std::string binary(
        "@BDC ST2\r\n\x1b\x00"
        "\x01\x01\x04"
        "\x04\x02\x10\x11"
        "\x0f\x07\x03\x05\x00\x64\x99\x03n"
        "\x19\x09\x01\x78\x56\x34\x12"
        "Caf\xe9",
        12 + 27);
    // The byte 0xE9 in the job name comes back as U+00E9, which is C3 A9 in UTF-8, and 0xFF in a
    // text reply as U+00FF.
    const Json job = Reply(binary)["status"]["job"];
    EXPECT_EQ(job["name"], "Caf\xc3\xa9");
    const Json text = Reply("@BDC ST\r\nST:04;\xff;\x0c");
    EXPECT_EQ(text["reply"]["text"], "@BDC ST\r\nST:04;\xc3\xbf;\x0c");
}

TEST(ZelqueryJson, FailuresGiveTheCodeAndTheSentenceOfTheTextMode) {
    // Every result, 0 included, gives the same error object of step, code and
    // DescribeQueryFailure's sentence, and no status key at all rather than a null one.
    for (const int result : {-50, -53, -57, -99, -17, -3, 0}) {
        const Json out = Printed(QueryFailureJson("KAVRO ZJ5000 series", result));
        EXPECT_EQ(out["printer"], "KAVRO ZJ5000 series");
        EXPECT_EQ(out["error"]["step"], "PrGetPrinterStatus");
        EXPECT_EQ(out["error"]["code"], result);
        EXPECT_EQ(out["error"]["message"], DescribeQueryFailure(result));
        EXPECT_FALSE(out.contains("status"));
    }
}

TEST(ZelqueryJson, WatchStatusEventsCarryTypedValuesAndNullsWhereNothingWasAnswered) {
    const std::string stored = "@BDC ST\r\nST:04;IQ:4BRena00;\x0C";
    WatchSample sample;
    sample.result = 1;
    sample.realStatusNo = 5;
    sample.simpleStatusNo = 3;
    sample.popup = true;
    sample.printing = 2;
    // Result 1 with a real status number fills every field: printing 2 reads as true, and inks
    // come from the stored reply.
    Json event =
        Printed(WatchStatusJson("2024-05-01T07:11:16Z", sample, Bytes(stored), stored.size()));
    EXPECT_EQ(event, Json::parse(R"({"event":"status","time":"2024-05-01T07:11:16Z","result":1,
        "status":5,"simple_status":3,"error_status":false,"printing":true,"popup":true,
        "sound":false,"inks":[75,254,255,0]})"));

    sample.printing = 1;
    // printing 1 reads as false, and with no stored reply inks are null.
    EXPECT_EQ(Printed(WatchStatusJson("", sample, nullptr, 0))["printing"], false);
    EXPECT_TRUE(Printed(WatchStatusJson("", sample, nullptr, 0))["inks"].is_null());

    // An error status chosen by the library: no record, and the stored reply is an old one.
    sample.realStatusNo = 0;
    sample.simpleStatusNo = 11;
    sample.printing = 0;
    // A real status number of 0 marks an error status: printing and inks turn null even though a
    // stored reply is passed.
    event = Printed(WatchStatusJson("", sample, Bytes(stored), stored.size()));
    EXPECT_EQ(event["error_status"], true);
    EXPECT_EQ(event["simple_status"], 11);
    EXPECT_TRUE(event["printing"].is_null());
    EXPECT_TRUE(event["inks"].is_null());

    // A result of 0 or -1 leaves every status field null; only result itself is given.
    for (const int result : {0, -1}) {
        sample.result = result;
        event = Printed(WatchStatusJson("", sample, Bytes(stored), stored.size()));
        EXPECT_EQ(event["result"], result);
        for (const char* field :
             {"status", "simple_status", "error_status", "printing", "popup", "sound", "inks"}) {
            EXPECT_TRUE(event[field].is_null()) << field;
        }
    }
}

TEST(ZelqueryJson, WatchJobEventsGiveNullsForWhatTheInterfaceDidNotAnswer) {
    WatchJob job;
    job.printing = true;
    job.spoolerJobId = 12;
    job.document = "Quarterly report";
    job.sheetsKnown = true;
    job.sheet = 2;
    job.sheets = 3;
    job.progressKnown = true;
    job.done = 60;
    job.total = 100;
    // percent comes from done and total, 60 of 100 giving 60; nothing in this job answers
    // remaining_seconds, so it is null.
    EXPECT_EQ(Printed(WatchJobJson("t", job)), Json::parse(R"({"event":"job","time":"t","job":12,
        "document":"Quarterly report","sheet":2,"sheets":3,"percent":60,
        "remaining_seconds":null,"paused":false})"));
    job.total = 0;
    // A total of 0 gives a null percent rather than a division by zero.
    EXPECT_TRUE(Printed(WatchJobJson("t", job))["percent"].is_null());
    job.printing = false;
    // Once nothing prints, every job field is null, whatever the job still holds.
    const Json gone = Printed(WatchJobJson("t", job));
    for (const char* field :
         {"job", "document", "sheet", "sheets", "percent", "remaining_seconds", "paused"}) {
        EXPECT_TRUE(gone[field].is_null()) << field;
    }
}

TEST(ZelqueryJson, WatchStartAndEndEventsShareOneShape) {
    const std::vector<Json> events = {
        WatchStartJson("t", "P", "D", "FILE:", "ZJ5000"),
        WatchChannelJson("t", 0, 4),
        WatchModelCheckJson("t", 2),
        WatchPollingJson("t", -1, 5, false),
        WatchEndedJson("t", 0),
        WatchErrorJson("t", ErrorObject("PrMonitoringStart", 1, "Monitoring could not start.")),
    };
    const char* const names[] = {"start", "channel", "model_check", "polling", "ended", "error"};
    for (size_t i = 0; i < events.size(); ++i) {
        const Json event = Printed(events[i]);
        // begin().key() checks that event is the first key, so the Json type must keep keys in the
        // order they were set.
        EXPECT_EQ(event.begin().key(), "event") << "the event comes first";
        EXPECT_EQ(event["event"], names[i]);
        EXPECT_EQ(event["time"], "t");
    }
    // A channel result of 0 reads as open; model check 2 reads as different and 7 as null; the
    // polling event keeps a negative timer value as it is.
    EXPECT_EQ(Printed(events[1])["open"], true);
    EXPECT_EQ(Printed(events[1])["channel"], 4);
    EXPECT_EQ(Printed(events[2])["model"], "different");
    EXPECT_TRUE(Printed(WatchModelCheckJson("t", 7))["model"].is_null());
    EXPECT_EQ(Printed(events[3])["timer_value"], -1);
    EXPECT_EQ(Printed(events[3])["seconds"], 5);
    EXPECT_EQ(Printed(events[5])["error"]["code"], 1);
}

TEST(ZelqueryJson, PrinterListSaysWhichCanBeWatchedAndWhyNot) {
    const std::vector<PrinterListEntry> printers = {
        {"KAVRO ZJ5000 series", "KAVRO ZJ5000 series", "FILE:", "ZJ5000", "C:\\d\\ZJ5000.INI",
         "C:\\p\\BDAPI.DLL", WatchProblem::kNone},
        {"Office", "Other Maker Driver", "LPT1:", "", "", "", WatchProblem::kNoInstallData},
        {"Masked", "KAVRO ZJ5000 series", "FILE:", "", "", "", WatchProblem::kMasked},
    };
    // The text lists watchable printers with driver, port and model, then the others with their
    // reason; a group with no printers shows none.
    EXPECT_EQ(PrinterListText(printers),
              "can watch:\n"
              "  KAVRO ZJ5000 series (driver KAVRO ZJ5000 series, port FILE:, model ZJ5000)\n"
              "cannot watch:\n"
              "  Office (driver Other Maker Driver, port LPT1:): not a driver of this maker: no "
              "install data\n"
              "  Masked (driver KAVRO ZJ5000 series, port FILE:): monitoring switched off for "
              "this printer (ZELSetting)\n");
    EXPECT_EQ(PrinterListText({}), "can watch:\n  none\ncannot watch:\n  none\n");

    // In JSON a watchable printer has a null problem, and an empty model becomes null rather than
    // an empty string.
    const Json list = Printed(PrinterListJson(printers))["printers"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["can_watch"], true);
    EXPECT_TRUE(list[0]["problem"].is_null());
    EXPECT_EQ(list[0]["model"], "ZJ5000");
    EXPECT_EQ(list[0]["bidirectional_library"], "C:\\p\\BDAPI.DLL");
    EXPECT_EQ(list[1]["can_watch"], false);
    EXPECT_EQ(list[1]["problem"], "no_install_data");
    EXPECT_EQ(list[1]["reason"], "not a driver of this maker: no install data");
    EXPECT_TRUE(list[1]["model"].is_null());
    EXPECT_EQ(list[2]["problem"], "monitoring_switched_off");
}

TEST(ZelqueryJson, EveryProblemHasItsOwnIdAndReason) {
    std::vector<std::string> ids;
    // The loop counts on the problems from kSpoolerCannotOpen to kNoBidiLibrary being numbered
    // without gaps; each needs a non-empty reason and an id no other has.
    for (int p = static_cast<int>(WatchProblem::kSpoolerCannotOpen);
         p <= static_cast<int>(WatchProblem::kNoBidiLibrary); ++p) {
        const auto problem = static_cast<WatchProblem>(p);
        EXPECT_STRNE(ProblemReason(problem), "");
        for (const std::string& id : ids) EXPECT_NE(id, ProblemId(problem));
        ids.push_back(ProblemId(problem));
    }
}

TEST(ZelqueryCommandLine, AcceptsTheThreeFormsWithJsonAnywhere) {
    using Args = std::vector<std::string>;
    const struct {
        Args args;
        Mode mode;
        bool json;
        const char* printer;
        int seconds;
    } good[] = {
        {{"P"}, Mode::kQueryOnce, false, "P", 0},
        {{"--json", "P"}, Mode::kQueryOnce, true, "P", 0},
        {{"P", "--json"}, Mode::kQueryOnce, true, "P", 0},
        {{"--watch", "P"}, Mode::kWatch, false, "P", 0},
        {{"--watch", "--json", "P", "--seconds", "12"}, Mode::kWatch, true, "P", 12},
        {{"--json", "--watch", "P"}, Mode::kWatch, true, "P", 0},
        {{"--list"}, Mode::kList, false, "", 0},
        {{"--list", "--json"}, Mode::kList, true, "", 0},
        {{"--links", "P"}, Mode::kLinks, false, "P", 0},
        {{"P", "--json", "--links"}, Mode::kLinks, true, "P", 0},
    };
    // One printer, --json at most once and anywhere, and one mode among --watch, --list and
    // --links; --seconds needs --watch and a positive whole number, and --list takes no printer.
    for (const auto& c : good) {
        const auto options = ParseCommandLine(c.args);
        ASSERT_TRUE(options.has_value()) << c.args.front();
        EXPECT_EQ(options->mode, c.mode);
        EXPECT_EQ(options->json, c.json);
        EXPECT_EQ(options->printer, c.printer);
        // seconds stays 0 when --seconds is not given.
        EXPECT_EQ(options->seconds, c.seconds);
    }
    const Args bad[] = {
        {},
        {"--json"},
        {"P", "Q"},
        {"-x", "P"},
        {"--watch"},
        {"--watch", "P", "--seconds"},
        {"--watch", "P", "--seconds", "0"},
        {"--watch", "P", "--seconds", "5x"},
        {"P", "--seconds", "5"},
        {"--list", "P"},
        {"--list", "--watch"},
        {"--json", "--json", "P"},
        {"--links"},
        {"--links", "--list", "P"},
        {"--links", "--watch", "P"},
    };
    for (const auto& args : bad) {
        EXPECT_FALSE(ParseCommandLine(args).has_value()) << args.size();
    }
}

}  // namespace
}  // namespace zelquery
