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

struct SimReply {
    std::string commandPrefix;  // a sent command beginning with these bytes gets this reply
    std::string bytes;
};

struct SimPrinter {
    std::string name;
    std::string port;
    std::string deviceId;
    uint32_t statusAnnounce = 0;  // the size BDGetStatus announces, when above the reply's own
    std::vector<SimChannel> channels;
    std::vector<SimStatus> statuses;  // in time order
    std::vector<SimReply> replies;
    std::vector<SimFault> faults;
};

struct Scenario {
    std::vector<SimPrinter> printers;
    std::vector<SimFault> faults;  // apply to every printer and to the calls without one
};

// False with a message naming the line when the text breaks the format.
bool ParseScenario(std::string_view text, Scenario* scenario, std::string* error);

// "\r", "\n", "\t", "\\", "\xHH" and "\s" (a space) in a text; nothing on a bad escape.
std::optional<std::string> UnescapeSimText(std::string_view text);

// The status in force at a time: the last one whose time has come, or none.
const SimStatus* StatusAt(const SimPrinter& printer, uint32_t elapsedMs);

// The first fault in force for an operation at a time: the printer's own, then the scenario's.
// A size question (a call without a buffer) skips the faults meant only for calls with one.
const SimFault* FindFault(const Scenario& scenario, const SimPrinter* printer,
                          std::string_view operation, uint32_t elapsedMs = 0,
                          bool sizeQuestion = false);

}  // namespace zelkit
