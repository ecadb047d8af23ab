/*
 * Builds the JSON object for each watch-mode event. Each object starts from Event's "event" and
 * "time" members and then adds that event's own fields. Status and job events set the fields the
 * library or progress interface did not answer to null instead of leaving them out, so each status
 * or job object has the same keys. Ink levels come from decoding the reply the library stored, not
 * from PrGetStatus's own outputs.
 */
#include "tools/zelquery/watch_event_json.h"

#include "status/status_reply_parser.h"

namespace zelquery {
namespace {

Json Event(const char* name, const std::string& time) { return {{"event", name}, {"time", time}}; }

// Returns JSON null, not an empty array, when there is no reply or the parser refuses it, so
// levels that are not known differ from a printer with no inks. At most kMaxInks levels are
// listed.
Json InkLevels(const unsigned char* reply, size_t count) {
    zel::StatusRecord record{};
    if (reply == nullptr || zel::ConvertStatusInfo(&record, reply, count) != 1) return nullptr;
    Json levels = Json::array();
    for (int i = 0; i < record.InkCount && i < zel::kMaxInks; ++i) levels.push_back(record.Ink[i]);
    return levels;
}

}  // namespace

Json WatchStartJson(const std::string& time, const std::string& printer, const std::string& driver,
                    const std::string& port, const std::string& model) {
    Json event = Event("start", time);
    event["printer"] = printer;
    event["driver"] = driver;
    event["port"] = port;
    event["model"] = model;
    return event;
}

Json WatchChannelJson(const std::string& time, int result, unsigned long channel) {
    Json event = Event("channel", time);
    event["result"] = result;
    // Only result 0 counts as an open channel; the channel value is reported whatever the result.
    event["open"] = result == 0;
    event["channel"] = channel;
    return event;
}

Json WatchModelCheckJson(const std::string& time, int result) {
    static const char* const kModel[] = {"cannot_tell", "same", "different"};
    Json event = Event("model_check", time);
    event["result"] = result;
    // A result outside 0 to 2 gives a null "model", while "result" still keeps the raw value.
    event["model"] = result >= 0 && result <= 2 ? Json(kModel[result]) : Json(nullptr);
    return event;
}

Json WatchPollingJson(const std::string& time, int timerValue, int seconds, bool network) {
    Json event = Event("polling", time);
    event["timer_value"] = timerValue;
    event["seconds"] = seconds;
    event["network"] = network;
    return event;
}

Json WatchStatusJson(const std::string& time, const WatchSample& sample,
                     const unsigned char* storedReply, size_t storedCount) {
    Json event = Event("status", time);
    event["result"] = sample.result;
    const bool answered = sample.result == 1;
    // Every field goes through this lambda, so an unanswered poll yields the same keys, all null.
    auto field = [&](const char* name, Json value) {
        event[name] = answered ? std::move(value) : Json(nullptr);
    };
    field("status", sample.realStatusNo);
    field("simple_status", sample.simpleStatusNo);
    // The library answers status 0 when it could not talk to the printer and chose an error
    // status; its simple number tells which.
    field("error_status", sample.realStatusNo == 0);
    // printing 0 means no record and gives null; 2 gives true, and any other value gives false.
    field("printing", sample.printing == 0 ? Json(nullptr) : Json(sample.printing == 2));
    field("popup", sample.popup);
    field("sound", sample.sound);
    // No ink levels are given for status 0, which is the error status; a missing or refused stored
    // reply also gives null.
    field("inks", sample.realStatusNo != 0 ? InkLevels(storedReply, storedCount) : Json(nullptr));
    return event;
}

Json WatchJobJson(const std::string& time, const WatchJob& job) {
    Json event = Event("job", time);
    // Every field is nulled once no job prints, so the job event marking the end of a job has
    // all-null fields apart from event and time.
    const auto known = [](bool isKnown, Json value) {
        return isKnown ? std::move(value) : Json(nullptr);
    };
    const int percent = JobPercent(job);
    event["job"] = known(job.printing, job.spoolerJobId);
    event["document"] = known(job.printing, job.document);
    event["sheet"] = known(job.printing && job.sheetsKnown, job.sheet);
    event["sheets"] = known(job.printing && job.sheetsKnown, job.sheets);
    // JobPercent's -1 for unknown progress becomes null rather than a negative number.
    event["percent"] = known(job.printing && percent >= 0, percent);
    event["remaining_seconds"] = known(job.printing && job.remainingKnown, job.remainingSeconds);
    event["paused"] = known(job.printing, job.paused);
    return event;
}

Json WatchEndedJson(const std::string& time, int result) {
    Json event = Event("ended", time);
    event["result"] = result;
    return event;
}

Json WatchErrorJson(const std::string& time, const Json& error) {
    Json event = Event("error", time);
    event["error"] = error;
    return event;
}

}  // namespace zelquery
