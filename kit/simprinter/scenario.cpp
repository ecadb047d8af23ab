/*
 * Parses the line-based scenario text into printers, their jobs, replies, statuses and faults, and
 * offers the lookups used while playing it. ParseScenario reads the text line by line and skips
 * blank and '#' lines. It keeps the current printer and job as pointers to the last elements of
 * their vectors: printer lines attach to the last 'printer', job lines to the last 'job', and a
 * 'printer' line clears the current job. Helpers split words and parse numbers, escapes and hex.
 * The BER helpers decode an SNMP GetRequest into a reply command and build the matching response
 * with the configured faults. The time lookups depend on state, status and wait lines having been
 * kept in time order at parse time.
 */
#include "kit/simprinter/scenario.h"

#include <cstdlib>

namespace zelkit {
namespace {

// Strips spaces and tabs at the front, and spaces, tabs and a carriage return at the back, so CRLF
// text parses the same as LF text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits off the first word of a line.
std::string_view NextWord(std::string_view* rest) {
    *rest = Trim(*rest);
    // A word ends at the first space or tab. The remainder is trimmed again, so the next call
    // starts on a word and an exhausted line yields an empty word.
    size_t end = 0;
    while (end < rest->size() && (*rest)[end] != ' ' && (*rest)[end] != '\t') ++end;
    std::string_view word = rest->substr(0, end);
    *rest = Trim(rest->substr(end));
    return word;
}

// strtoll with base 0 accepts decimal, 0x hex, leading-zero octal and a sign; e.g. "010" is 8 and
// "-1" is -1. The whole text must be consumed, and texts over 20 characters are refused.
std::optional<int64_t> ParseInteger(std::string_view text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const long long value = std::strtoll(copy.c_str(), &end, 0);
    if (end == nullptr || *end != '\0') return std::nullopt;
    return value;
}

// Every word must be exactly two characters read as hex; e.g. "0C 1b" gives bytes 0x0C 0x1B. An
// empty text yields an empty byte string.
std::optional<std::string> ParseHex(std::string_view text) {
    std::string bytes;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::string_view word = NextWord(&rest);
        if (word.size() != 2) return std::nullopt;
        const std::optional<int64_t> value = ParseInteger("0x" + std::string(word));
        if (!value) return std::nullopt;
        bytes.push_back(static_cast<char>(*value));
    }
    return bytes;
}

// "SLOT [noend] FIELDS": the cartridge information request of a slot (1-6) and its "@BDC PS"
// answer, FIELDS (with escapes) after the header and, unless "noend", the end mark 0x0C.
std::optional<SimReply> ParseCartridgeReply(std::string_view rest) {
    // The slot must be 1 to 6. The next word is read only to test for 'noend'; otherwise fields
    // keep everything after the slot, that word included.
    const std::optional<int64_t> slot = ParseInteger(NextWord(&rest));
    if (!slot || *slot < 1 || *slot > 6) return std::nullopt;
    bool endMark = true;
    std::string_view fields = rest;
    if (NextWord(&rest) == "noend") {
        endMark = false;
        fields = rest;
    }
    const std::optional<std::string> text = UnescapeSimText(fields);
    if (!text) return std::nullopt;
    SimReply reply;
    // The command prefix is a fixed five bytes followed by the slot number as a raw byte, so slot
    // 3 appends byte 0x03.
    reply.commandPrefix = std::string("ii\x02\x00\x01", 5) + static_cast<char>(*slot);
    reply.bytes = "@BDC PS\r\n" + *text;
    if (endMark) reply.bytes.push_back('\x0C');
    return reply;
}

// "text ..." or "hex ..." after a keyword.
std::optional<std::string> ParsePayload(std::string_view rest) {
    // Any other form word, an empty one included, makes the payload invalid.
    const std::string_view form = NextWord(&rest);
    if (form == "text") return UnescapeSimText(rest);
    if (form == "hex") return ParseHex(rest);
    return std::nullopt;
}

// The operation may be any word. 'raise' and 'return' need a number, stored both as an unsigned
// code and as a signed value from the same bits; e.g. -1 gives code 0xFFFFFFFF and value -1.
std::optional<SimFault> ParseFault(std::string_view rest) {
    SimFault fault;
    fault.operation = std::string(NextWord(&rest));
    const std::string_view kind = NextWord(&rest);
    if (fault.operation.empty()) return std::nullopt;
    if (kind == "crash") {
        fault.kind = SimFault::Kind::Crash;
    } else if (kind == "throw") {
        fault.kind = SimFault::Kind::Throw;
    } else if (kind == "raise" || kind == "return") {
        const std::optional<int64_t> value = ParseInteger(NextWord(&rest));
        if (!value) return std::nullopt;
        fault.kind = kind == "raise" ? SimFault::Kind::Raise : SimFault::Kind::Return;
        fault.code = static_cast<uint32_t>(*value);
        fault.value = static_cast<int32_t>(*value);
    } else {
        return std::nullopt;
    }
    // Optional time window: "from MS" and "until MS", counted like the statuses; "withbuffer"
    // spares the size question.
    for (std::string_view word = NextWord(&rest); !word.empty(); word = NextWord(&rest)) {
        // 'withbuffer' takes no number, while 'from' and 'until' each take the next word as a
        // non-negative number. A repeated keyword overrides the earlier one, and any other word
        // fails the line.
        if (word == "withbuffer") {
            fault.withBufferOnly = true;
            continue;
        }
        const std::optional<int64_t> ms = ParseInteger(NextWord(&rest));
        if (!ms || *ms < 0) return std::nullopt;
        if (word == "from") {
            fault.fromMs = static_cast<uint32_t>(*ms);
        } else if (word == "until") {
            fault.untilMs = static_cast<uint32_t>(*ms);
        } else {
            return std::nullopt;
        }
    }
    return fault;
}

// Every option must use up the line. 'error' takes a status of 0-127 and an optional 'index N' of
// 0-127; 'malformed' takes one of four kinds; 'community' takes one non-empty word. False makes
// the caller report a line error.
bool ParseSnmpOption(std::string_view rest, SimSnmp* snmp) {
    const std::string_view option = NextWord(&rest);
    if (option == "error") {
        const std::optional<int64_t> status = ParseInteger(NextWord(&rest));
        if (!status || *status < 0 || *status > 0x7F) return false;
        snmp->errorStatus = static_cast<int>(*status);
        if (rest.empty()) return true;
        const std::optional<int64_t> index =
            NextWord(&rest) == "index" ? ParseInteger(NextWord(&rest)) : std::nullopt;
        if (!index || *index < 0 || *index > 0x7F || !rest.empty()) return false;
        snmp->errorIndex = static_cast<int>(*index);
        return true;
    }
    if (option == "malformed") {
        const std::string_view kind = NextWord(&rest);
        if (kind == "truncated") {
            snmp->malformed = SimSnmp::Malformed::Truncated;
        } else if (kind == "longlength") {
            snmp->malformed = SimSnmp::Malformed::LongLength;
        } else if (kind == "deep") {
            snmp->malformed = SimSnmp::Malformed::Deep;
        } else if (kind == "garbage") {
            snmp->malformed = SimSnmp::Malformed::Garbage;
        } else {
            return false;
        }
        return rest.empty();
    }
    if (option == "community") {
        snmp->community = std::string(NextWord(&rest));
        return !snmp->community.empty() && rest.empty();
    }
    return false;
}

// One BER element with the shortest length form.
std::string Tlv(uint8_t tag, const std::string& content) {
    std::string element(1, static_cast<char>(tag));
    if (content.size() < 0x80) {
        element.push_back(static_cast<char>(content.size()));
    } else {
        element.push_back(static_cast<char>(0x82));
        element.push_back(static_cast<char>(content.size() >> 8));
        element.push_back(static_cast<char>(content.size() & 0xFF));
    }
    return element + content;
}

// The value is cast to a single content byte, so it suits -128 to 127; e.g. 5 gives 02 01 05.
std::string OneByteInteger(int value) {
    return Tlv(0x02, std::string(1, static_cast<char>(value)));
}

// Reads one element's tag and length at *at; false when it does not fit.
bool ReadHeader(std::string_view bytes, size_t* at, uint8_t* tag, size_t* length) {
    // Needs two bytes for the tag and the first length byte. *at must not be past the end; callers
    // keep this because every at += length uses a length already checked to fit.
    if (bytes.size() - *at < 2) return false;
    *tag = static_cast<uint8_t>(bytes[(*at)++]);
    const uint8_t first = static_cast<uint8_t>(bytes[(*at)++]);
    if (first < 0x80) {
        *length = first;
    } else {
        // The long form accepts one or two length bytes only, e.g. 82 01 00 gives 256. The
        // indefinite form (0x80) and wider lengths fail.
        const size_t width = first & 0x7F;
        if (width == 0 || width > 2 || bytes.size() - *at < width) return false;
        *length = 0;
        for (size_t i = 0; i < width; ++i)
            *length = (*length << 8) | static_cast<uint8_t>(bytes[(*at)++]);
    }
    // The content must fit in what remains. *at is left at the content's start, so callers step
    // into constructed elements directly and skip primitive ones with at += length.
    return *length <= bytes.size() - *at;
}

// "C/T": two numbers.
bool ParsePair(std::string_view text, uint32_t* first, uint32_t* second) {
    // Splits at the first slash, and both halves must be non-negative and fit in 32 bits; e.g.
    // "2/5" gives 2 and 5.
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    const std::optional<int64_t> a = ParseInteger(text.substr(0, slash));
    const std::optional<int64_t> b = ParseInteger(text.substr(slash + 1));
    if (!a || !b || *a < 0 || *b < 0 || *a > UINT32_MAX || *b > UINT32_MAX) return false;
    *first = static_cast<uint32_t>(*a);
    *second = static_cast<uint32_t>(*b);
    return true;
}

// The default limit is the full 32-bit range; callers pass 0xFF or 0xFFFF for byte and code
// fields.
std::optional<uint32_t> ParseUnsigned(std::string_view text, int64_t limit = UINT32_MAX) {
    const std::optional<int64_t> value = ParseInteger(text);
    if (!value || *value < 0 || *value > limit) return std::nullopt;
    return static_cast<uint32_t>(*value);
}

// "at MS [sheets C/T] [progress D/T] [remaining S|none] [status BITS]": what it leaves out
// carries over from the job's previous state.
bool ParseJobState(std::string_view rest, SimJob* job) {
    // Times may repeat but may not go back. The new state starts as a copy of the previous one, so
    // 'at 500 sheets 2/3' keeps the last progress, remaining time and status.
    const std::optional<uint32_t> at = ParseUnsigned(NextWord(&rest));
    if (!at || (!job->states.empty() && job->states.back().atMs > *at)) return false;
    SimJobState state = job->states.empty() ? SimJobState() : job->states.back();
    state.atMs = *at;
    // Each option takes its value from the next word, so an option at the end of the line gets an
    // empty value, which every branch rejects.
    for (std::string_view word = NextWord(&rest); !word.empty(); word = NextWord(&rest)) {
        const std::string_view value = NextWord(&rest);
        if (word == "sheets") {
            if (!ParsePair(value, &state.sheet, &state.sheets)) return false;
        } else if (word == "progress") {
            if (!ParsePair(value, &state.done, &state.total)) return false;
        } else if (word == "remaining") {
            // 'none' marks the remaining time unknown but keeps the earlier seconds; GetJobInfo
            // 104 withholds them while remainingKnown is false.
            state.remainingKnown = value != "none";
            if (state.remainingKnown) {
                const std::optional<uint32_t> seconds = ParseUnsigned(value);
                if (!seconds) return false;
                state.remainingSeconds = *seconds;
            }
        } else if (word == "status") {
            const std::optional<uint32_t> bits = ParseUnsigned(value);
            if (!bits) return false;
            state.status = *bits;
        } else {
            return false;
        }
    }
    job->states.push_back(state);
    return true;
}

// "host TYPE [length N] text|hex DATA".
bool ParseHost(std::string_view rest, SimJob* job) {
    // 'length' is looked ahead on a copy, so that without it the word stays in place for
    // ParsePayload. A stated length is stored apart from the data: 'host 1 length 40 text abc'
    // keeps 3 bytes with length byte 40. Without 'length' the data size is used.
    const std::optional<uint32_t> type = ParseUnsigned(NextWord(&rest), 0xFF);
    if (!type) return false;
    std::optional<uint32_t> length;
    std::string_view copy = rest;
    if (NextWord(&copy) == "length") {
        rest = copy;
        length = ParseUnsigned(NextWord(&rest), 0xFF);
        if (!length) return false;
    }
    const std::optional<std::string> data = ParsePayload(rest);
    // Data over 32 bytes is refused so that it fits the 34-byte block GetJobInfo builds.
    if (!data || data->size() > 32) return false;
    job->hostKnown = true;
    job->hostType = static_cast<uint8_t>(*type);
    job->hostData = *data;
    job->hostLength = static_cast<uint8_t>(length ? *length : data->size());
    return true;
}

// "paper C1 C2 C3 SOURCE|MEDIA|SIZE".
bool ParsePaper(std::string_view rest, SimJob* job) {
    // Exactly three codes, each 0-65535, fill paperCodes in order; the unescaped rest must hold at
    // least two '|' separators.
    for (uint16_t& code : job->paperCodes) {
        const std::optional<uint32_t> value = ParseUnsigned(NextWord(&rest), 0xFFFF);
        if (!value) return false;
        code = static_cast<uint16_t>(*value);
    }
    const std::optional<std::string> texts = UnescapeSimText(rest);
    if (!texts) return false;
    const size_t first = texts->find('|');
    // Everything after the second bar, further bars included, becomes the size, and fields may be
    // empty; e.g. "A|B|C|D" gives source A, media B and size C|D.
    const size_t second = first == std::string::npos ? first : texts->find('|', first + 1);
    if (second == std::string::npos) return false;
    job->paperSource = texts->substr(0, first);
    job->mediaType = texts->substr(first + 1, second - first - 1);
    job->paperSize = texts->substr(second + 1);
    job->paperKnown = true;
    return true;
}

// The lines of a job: false with *error set when one breaks the format, or when the keyword is
// not a job's.
bool ParseJobLine(std::string_view keyword, std::string_view rest, SimJob* job, bool* known,
                  const char** error) {
    *known = true;
    // Handles every job keyword. *known is false only when the keyword is none of them, and the
    // return value reports format errors alone.
    if (keyword == "starts" || keyword == "ends") {
        const std::optional<uint32_t> ms = ParseUnsigned(rest);
        // The comma operator sets *error and then returns false.
        if (!ms) return *error = "starts/ends needs: MS", false;
        (keyword == "starts" ? job->startMs : job->endMs) = *ms;
    } else if (keyword == "at") {
        if (!ParseJobState(rest, job)) {
            return *error =
                       "at needs: MS [sheets C/T] [progress D/T] [remaining S|none] "
                       "[status BITS], in time order",
                   false;
        }
    } else if (keyword == "wait") {
        // Takes exactly two numbers. Times may repeat but may not go back, which lets
        // TakeDueWaitReasons stop at the first wait that is not yet due.
        const std::optional<uint32_t> at = ParseUnsigned(NextWord(&rest));
        const std::optional<uint32_t> reasons = ParseUnsigned(NextWord(&rest));
        if (!at || !reasons || !rest.empty() ||
            (!job->waits.empty() && job->waits.back().atMs > *at)) {
            return *error = "wait needs: MS BITS, in time order", false;
        }
        job->waits.push_back({*at, *reasons});
    } else if (keyword == "host") {
        if (!ParseHost(rest, job)) {
            return *error = "host needs: TYPE [length N] text|hex DATA (at most 32 bytes)", false;
        }
    } else if (keyword == "paper") {
        if (!ParsePaper(rest, job))
            return *error = "paper needs: C1 C2 C3 SOURCE|MEDIA|SIZE", false;
    } else {
        *known = false;
    }
    return true;
}

}  // namespace

// Starts at the first reply whose prefix begins the command, then gathers every later reply with
// exactly that prefix, whatever the command, in scenario order. E.g. replies for "AB", "AC", "AB"
// and command "ABX" give the first and the third; no match gives an empty list.
std::vector<const SimReply*> RepliesFor(const SimPrinter& printer, std::string_view command) {
    std::vector<const SimReply*> sequence;
    for (const SimReply& reply : printer.replies) {
        if (!sequence.empty()) {
            if (reply.commandPrefix == sequence.front()->commandPrefix) sequence.push_back(&reply);
        } else if (command.substr(0, reply.commandPrefix.size()) == reply.commandPrefix) {
            sequence.push_back(&reply);
        }
    }
    return sequence;
}

// Walks the fixed layout one header at a time, entering constructed elements and skipping
// primitive ones by their length. Only the first variable binding is read, and the value after the
// OID is not checked.
bool CommandOfSnmpRequest(std::string_view request, std::string* command, std::string* community) {
    size_t at = 0;
    uint8_t tag = 0;
    size_t length = 0;
    // SEQUENCE { version, community, GetRequest { id, status, index, { { oid, NULL } } } }
    if (!ReadHeader(request, &at, &tag, &length) || tag != 0x30) return false;
    if (!ReadHeader(request, &at, &tag, &length) || tag != 0x02) return false;
    at += length;
    if (!ReadHeader(request, &at, &tag, &length) || tag != 0x04) return false;
    *community = std::string(request.substr(at, length));
    at += length;
    if (!ReadHeader(request, &at, &tag, &length) || tag != 0xA0) return false;
    for (int i = 0; i < 3; ++i) {
        if (!ReadHeader(request, &at, &tag, &length) || tag != 0x02) return false;
        at += length;
    }
    for (int i = 0; i < 2; ++i) {
        if (!ReadHeader(request, &at, &tag, &length) || tag != 0x30) return false;
    }
    if (!ReadHeader(request, &at, &tag, &length) || tag != 0x06) return false;
    // The OID is exactly the element's content; a short one fails the size and byte checks that
    // follow.
    const std::string_view oid = request.substr(at, length);
    // 1.3.6.1.4.1, the maker's two-byte number, then .1.2.2 and the path.
    if (oid.size() < 10 || oid.substr(0, 5) != std::string_view("\x2B\x06\x01\x04\x01", 5) ||
        oid.substr(7, 3) != std::string_view("\x01\x02\x02", 3)) {
        return false;
    }
    std::string_view suffix;
    // Two fixed byte runs at offset 10 decide where the command starts. With the five-byte run it
    // starts at offset 15; with the four-byte run it starts at offset 18, skipping the four bytes
    // after that run. Anything else fails.
    if (oid.substr(10, 5) == std::string_view("\x2C\x01\x01\x02\x01", 5)) {
        suffix = oid.substr(15);
    } else if (oid.size() >= 18 && oid.substr(10, 4) == std::string_view("\x28\x01\x01\x02", 4)) {
        suffix = oid.substr(18);
    } else {
        return false;
    }
    command->clear();
    for (size_t i = 0; i < suffix.size(); ++i) {
        const uint8_t byte = static_cast<uint8_t>(suffix[i]);
        // From the seventh command byte on, 0x81 followed by another byte folds into one byte,
        // 0x80 plus the next; e.g. 81 05 gives 0x85. The first six bytes are copied as they are,
        // and a 0x81 in the last position also stays as it is.
        if (i >= 6 && byte == 0x81 && i + 1 < suffix.size()) {
            command->push_back(static_cast<char>(0x80 + static_cast<uint8_t>(suffix[++i])));
        } else {
            command->push_back(static_cast<char>(byte));
        }
    }
    return true;
}

// Builds the response from the inside out: the value, then the binding, then the PDU with request
// ID 1, then the message with version 0 and the request's community. A reply becomes an OCTET
// STRING with a leading zero byte; no reply gives NULL.
std::string MakeSnmpResponse(const SimSnmp& snmp, const std::string& community,
                             const std::string* reply) {
    if (snmp.malformed == SimSnmp::Malformed::Garbage) return "this is not SNMP";
    std::string value = reply != nullptr ? Tlv(0x04, std::string(1, '\0') + *reply) : Tlv(0x05, "");
    // A configured error status replaces any reply with NULL, and only then is the error index
    // sent instead of 0.
    if (snmp.errorStatus != 0) value = Tlv(0x05, "");
    // Wraps the value in 40 more SEQUENCE levels.
    if (snmp.malformed == SimSnmp::Malformed::Deep) {
        for (int level = 0; level < 40; ++level) value = Tlv(0x30, value);
    }
    // The binding always carries the same fixed three-byte OID, not the one requested.
    const std::string binding = Tlv(0x30, Tlv(0x06, "\x2B\x06\x01") + value);
    const std::string pdu = Tlv(
        0xA2, OneByteInteger(1) + OneByteInteger(snmp.errorStatus) +
                  OneByteInteger(snmp.errorStatus != 0 ? snmp.errorIndex : 0) + Tlv(0x30, binding));
    const std::string content = OneByteInteger(0) + Tlv(0x04, community) + pdu;
    std::string message = Tlv(0x30, content);
    switch (snmp.malformed) {
        // Dropping the last three bytes leaves the outer length claiming more than is present.
        case SimSnmp::Malformed::Truncated: message.resize(message.size() - 3); break;
        case SimSnmp::Malformed::LongLength:
            // The message claims almost four gigabytes.
            message = std::string("\x30\x84\xFF\xFF\xFF\xF0", 6) + content;
            break;
        default: break;
    }
    return message;
}

std::optional<std::string> UnescapeSimText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (++i >= text.size()) return std::nullopt;
        switch (text[i]) {
            case 'r': out.push_back('\r'); break;
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 's': out.push_back(' '); break;
            case '\\': out.push_back('\\'); break;
            case 'x': {
                if (i + 2 >= text.size()) return std::nullopt;
                const std::optional<int64_t> value =
                    ParseInteger("0x" + std::string(text.substr(i + 1, 2)));
                if (!value) return std::nullopt;
                out.push_back(static_cast<char>(*value));
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

// The scenario is reset first, so after a failure it holds what was parsed before the bad line.
// Error messages carry the 1-based line number.
bool ParseScenario(std::string_view text, Scenario* scenario, std::string* error) {
    *scenario = Scenario();
    SimPrinter* printer = nullptr;
    SimJob* job = nullptr;
    int lineNumber = 0;
    auto fail = [&](const char* what) {
        *error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // A last line without a newline is still read; a trailing newline ends the loop without an
        // extra empty line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;

        std::string_view rest = line;
        const std::string_view keyword = NextWord(&rest);
        if (keyword == "printer") {
            if (rest.empty()) return fail("printer without a name");
            scenario->printers.emplace_back();
            printer = &scenario->printers.back();
            printer->name = std::string(rest);
            job = nullptr;
        } else if (keyword == "fault") {
            // Faults are handled before the printer requirement, so a fault before any 'printer'
            // line is global, and after one it belongs to the current printer.
            const std::optional<SimFault> fault = ParseFault(rest);
            if (!fault)
                return fail(
                    "fault needs: operation crash|throw|raise CODE|return N [from MS] [until MS] "
                    "[withbuffer]");
            (printer ? printer->faults : scenario->faults).push_back(*fault);
        } else if (printer == nullptr) {
            return fail("this line belongs to a printer: start one with 'printer NAME'");
        } else if (keyword == "job") {
            // The document is the rest of the line, unescaped, and may be empty.
            const std::optional<uint32_t> id = ParseUnsigned(NextWord(&rest));
            const std::optional<std::string> document = UnescapeSimText(rest);
            if (!id || !document) return fail("job needs: SPOOLER-JOB-ID [DOCUMENT]");
            printer->jobs.emplace_back();
            job = &printer->jobs.back();
            job->spoolerJobId = *id;
            job->document = *document;
        } else if (keyword == "port") {
            printer->port = std::string(rest);
        } else if (keyword == "deviceid") {
            printer->deviceId = std::string(rest);
        } else if (keyword == "announce") {
            // The announced size must be 0 to 65536 bytes.
            const std::optional<int64_t> size = ParseInteger(rest);
            if (!size || *size < 0 || *size > 0x10000) return fail("announce needs: BYTES");
            printer->statusAnnounce = static_cast<uint32_t>(*size);
        } else if (keyword == "channel") {
            // Both numbers are read before either is checked; the mode is stored as 16 bits.
            const std::optional<int64_t> id = ParseInteger(NextWord(&rest));
            if (NextWord(&rest) != "mode") return fail("channel needs: ID mode BITS");
            const std::optional<int64_t> mode = ParseInteger(NextWord(&rest));
            if (!id || !mode) return fail("channel needs: ID mode BITS");
            printer->channels.push_back({static_cast<uint32_t>(*id), static_cast<uint16_t>(*mode)});
        } else if (keyword == "status") {
            const std::optional<int64_t> at = ParseInteger(NextWord(&rest));
            const std::optional<std::string> bytes = ParsePayload(rest);
            if (!at || *at < 0 || !bytes) return fail("status needs: MS text|hex REPLY");
            // Status times may repeat but may not go back, which StatusAt relies on.
            if (!printer->statuses.empty() && printer->statuses.back().atMs > *at) {
                return fail("statuses must be in time order");
            }
            printer->statuses.push_back({static_cast<uint32_t>(*at), *bytes});
        } else if (keyword == "reply") {
            const std::optional<std::string> prefix = UnescapeSimText(NextWord(&rest));
            // 'timeout' must make up the whole rest of the line and is tested before any payload,
            // since it is not a payload form; such a reply carries no bytes.
            if (prefix && !prefix->empty() && Trim(rest) == "timeout") {
                printer->replies.push_back({*prefix, std::string(), true});
                continue;
            }
            const std::optional<std::string> bytes = ParsePayload(rest);
            if (!prefix || prefix->empty() || !bytes) {
                return fail("reply needs: COMMAND text|hex REPLY, or COMMAND timeout");
            }
            printer->replies.push_back({*prefix, *bytes, false});
        } else if (keyword == "cartridge") {
            const std::optional<SimReply> reply = ParseCartridgeReply(rest);
            if (!reply) return fail("cartridge needs: SLOT(1-6) [noend] FIELDS");
            printer->replies.push_back(*reply);
        } else if (keyword == "snmp") {
            if (!ParseSnmpOption(rest, &printer->snmp)) {
                return fail(
                    "snmp needs: error STATUS [index N] | malformed "
                    "truncated|longlength|deep|garbage | community TEXT");
            }
        } else {
            // Other keywords go to the job parser when a job is open. With no job open, job
            // keywords get their own message and anything else is an unknown keyword.
            bool known = false;
            const char* jobError = nullptr;
            if (job != nullptr && !ParseJobLine(keyword, rest, job, &known, &jobError)) {
                return fail(jobError);
            }
            if (job == nullptr && (keyword == "starts" || keyword == "ends" || keyword == "at" ||
                                   keyword == "wait" || keyword == "host" || keyword == "paper")) {
                return fail("this line belongs to a job: start one with 'job ID'");
            }
            if (!known) return fail("unknown keyword");
        }
    }
    return true;
}

// Statuses are in time order, so the last one not later than elapsedMs is current; before the
// first one the result is nullptr.
const SimStatus* StatusAt(const SimPrinter& printer, uint32_t elapsedMs) {
    const SimStatus* current = nullptr;
    for (const SimStatus& status : printer.statuses) {
        if (status.atMs > elapsedMs) break;
        current = &status;
    }
    return current;
}

// Works as StatusAt does over the job's states; nullptr before the first state is due.
const SimJobState* JobStateAt(const SimJob& job, uint32_t elapsedMs) {
    const SimJobState* current = nullptr;
    for (const SimJobState& state : job.states) {
        if (state.atMs > elapsedMs) break;
        current = &state;
    }
    return current;
}

// ORs together the reasons of every wait due by elapsedMs and moves *next past them, so each wait
// is reported once. E.g. waits at 100 (0x1) and 200 (0x4), elapsed 250 and *next 0 give 0x5 and
// leave *next at 2.
uint32_t TakeDueWaitReasons(const SimJob& job, uint32_t elapsedMs, size_t* next) {
    uint32_t reasons = 0;
    while (*next < job.waits.size() && job.waits[*next].atMs <= elapsedMs) {
        reasons |= job.waits[(*next)++].reasons;
    }
    return reasons;
}

// The printer's own faults are tried before the global ones, each list in scenario order, and the
// first that applies wins. Windows are half-open, [fromMs, untilMs), and a withbuffer fault is
// skipped for a size question.
const SimFault* FindFault(const Scenario& scenario, const SimPrinter* printer,
                          std::string_view operation, uint32_t elapsedMs, bool sizeQuestion) {
    auto applies = [&](const SimFault& fault) {
        return fault.operation == operation && elapsedMs >= fault.fromMs &&
               elapsedMs < fault.untilMs && !(sizeQuestion && fault.withBufferOnly);
    };
    if (printer != nullptr) {
        for (const SimFault& fault : printer->faults) {
            if (applies(fault)) return &fault;
        }
    }
    for (const SimFault& fault : scenario.faults) {
        if (applies(fault)) return &fault;
    }
    return nullptr;
}

}  // namespace zelkit
