// Scenario of the simulated printer: which printers exist, what they answer and when they fail.
// Portable: no Windows headers. The format is described in kit/README.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkit {

struct SimFault {
    enum class Kind { Crash, Throw, Raise, Return };
    std::string operation;  // "BDGetStatus", ...
    Kind kind = Kind::Return;
    uint32_t code = 0;    // exception code for Raise
    int32_t value = 0;    // result for Return
    uint32_t fromMs = 0;  // in force from this time on (since the library was initialised)
    uint32_t untilMs = UINT32_MAX;  // and before this one
    bool withBufferOnly = false;    // only a call that passes a buffer, not the size question
};

struct SimChannel {
    uint32_t id = 0;
    uint16_t mode = 0;
};

struct SimStatus {
    uint32_t atMs = 0;  // since the library was initialised
    std::string bytes;
};

// Replies with the same command prefix answer the sends that match it in turn; the last one
// answers every later send.
struct SimReply {
    std::string commandPrefix;  // a sent command beginning with these bytes gets this reply
    std::string bytes;
    bool timeout = false;  // nothing comes back: the receive answers -10 at once
};

// How the printer's print server answers SNMP requests on channel 0x4.
struct SimSnmp {
    enum class Malformed { None, Truncated, LongLength, Deep, Garbage };
    int errorStatus = 0;  // when not 0, every response reports it
    int errorIndex = 1;
    Malformed malformed = Malformed::None;
    std::string community;  // when set, requests with another community get no response
};

// A print job as the printer's progress interface reports it. Times count from the first time
// the interface is opened.
struct SimJobState {
    uint32_t atMs = 0;
    uint32_t sheet = 0;
    uint32_t sheets = 0;
    uint32_t done = 0;
    uint32_t total = 0;
    bool remainingKnown = false;
    uint32_t remainingSeconds = 0;
    uint32_t status = 0;  // job status bits (0x10 paused, 0x8 cannot be paused or resumed)
};

// Wait reasons that become pending at a time, until they are acknowledged.
struct SimWait {
    uint32_t atMs = 0;
    uint32_t reasons = 0;
};

struct SimJob {
    uint32_t spoolerJobId = 0;
    std::string document;
    uint32_t startMs = 0;
    uint32_t endMs = UINT32_MAX;      // runs until deleted
    std::vector<SimJobState> states;  // in time order; each carries over what it leaves out
    std::vector<SimWait> waits;       // in time order
    bool hostKnown = false;
    uint8_t hostType = 0;
    uint8_t hostLength = 0;  // as announced: may claim more than the 32 data bytes
    std::string hostData;    // at most 32 bytes
    bool paperKnown = false;
    uint16_t paperCodes[3] = {};
    std::string paperSource;
    std::string mediaType;
    std::string paperSize;
};

struct SimPrinter {
    std::string name;
    std::string port;
    std::string deviceId;
    uint32_t statusAnnounce = 0;  // the size BDGetStatus announces, when above the reply's own
    std::vector<SimChannel> channels;
    std::vector<SimStatus> statuses;  // in time order
    std::vector<SimReply> replies;
    SimSnmp snmp;
    std::vector<SimFault> faults;
    std::vector<SimJob> jobs;
};

struct Scenario {
    std::vector<SimPrinter> printers;
    std::vector<SimFault> faults;  // apply to every printer and to the calls without one
};

// False with a message naming the line when the text breaks the format.
bool ParseScenario(std::string_view text, Scenario* scenario, std::string* error);

// "\r", "\n", "\t", "\\", "\xHH" and "\s" (a space) in a text; nothing on a bad escape.
std::optional<std::string> UnescapeSimText(std::string_view text);

// The replies of the first prefix that the sent command begins with, in their order; empty when
// none matches.
std::vector<const SimReply*> RepliesFor(const SimPrinter& printer, std::string_view command);

// The command an SNMP GetRequest carries in its identifier after the maker's command path
// (".2.2.44.1.1.2.1") or job reset path (".2.2.40.1.1.2" and two length arcs), its high bytes
// decoded; false when the bytes are no such request. community receives the request's community.
bool CommandOfSnmpRequest(std::string_view request, std::string* command, std::string* community);

// The GetResponse to a request whose command the printer answers with reply (nothing for a NULL
// value), shaped by the scenario's SNMP options.
std::string MakeSnmpResponse(const SimSnmp& snmp, const std::string& community,
                             const std::string* reply);

// The status in force at a time: the last one whose time has come, or none.
const SimStatus* StatusAt(const SimPrinter& printer, uint32_t elapsedMs);

// The job's state in force at a time: the last "at" line whose time has come, or none.
const SimJobState* JobStateAt(const SimJob& job, uint32_t elapsedMs);

// The wait reasons of the lines from index *next on whose time has come; *next moves past them.
uint32_t TakeDueWaitReasons(const SimJob& job, uint32_t elapsedMs, size_t* next);

// The first fault in force for an operation at a time: the printer's own, then the scenario's.
// A size question (a call without a buffer) skips the faults meant only for calls with one.
const SimFault* FindFault(const Scenario& scenario, const SimPrinter* printer,
                          std::string_view operation, uint32_t elapsedMs = 0,
                          bool sizeQuestion = false);

}  // namespace zelkit
