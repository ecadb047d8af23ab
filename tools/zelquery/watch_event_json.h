// What zelquery --watch --json prints: one JSON object per line, each with "event" and "time"
// first. Events: "start", "channel", "model_check", "polling", then "status" whenever the answer
// changes, "job" whenever the printing job's progress changes, and "ended"; "error" when monitoring
// cannot go on. Portable.
#pragma once

#include <cstddef>
#include <string>

#include "tools/zelquery/json_values.h"
#include "tools/zelquery/query_result_text.h"

namespace zelquery {

// Names in UTF-8. {"event": "start", "time", "printer", "driver", "port", "model"}.
Json WatchStartJson(const std::string& time, const std::string& printer, const std::string& driver,
                    const std::string& port, const std::string& model);

// PrGetChannel: {"result", "open", "channel"}.
Json WatchChannelJson(const std::string& time, int result, unsigned long channel);

// PrCheckModelID: {"result", "model": "cannot_tell" | "same" | "different" | null}.
Json WatchModelCheckJson(const std::string& time, int result);

// PrGetTimerValue: {"timer_value" as answered, "seconds" zelquery polls at, "network"}.
Json WatchPollingJson(const std::string& time, int timerValue, int seconds, bool network);

// PrGetStatus: {"result", "status", "simple_status", "error_status", "printing", "popup", "sound",
// "inks"}. "printing" is null when the status has no record; "inks" holds the levels of the reply
// the library stored (storedReply) for an answered status, null otherwise. Every field but
// "result" is null when the library did not answer a status (result other than 1).
Json WatchStatusJson(const std::string& time, const WatchSample& sample,
                     const unsigned char* storedReply, size_t storedCount);

// The progress interface's job: {"event": "job", "time", "job" (the spooler's job ID, null once
// no job prints), "document", "sheet", "sheets", "percent", "remaining_seconds", "paused"}; what
// the interface did not answer is null.
Json WatchJobJson(const std::string& time, const WatchJob& job);

// PrMonitoringEnd: {"result"}.
Json WatchEndedJson(const std::string& time, int result);

// {"event": "error", "time", "error": ErrorObject}.
Json WatchErrorJson(const std::string& time, const Json& error);

}  // namespace zelquery
