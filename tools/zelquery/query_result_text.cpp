/*
 * Turns a status query's result code, its raw reply bytes, one watch poll and one job's progress
 * into the readable text zelquery prints. DescribeStatus and InkLevelsText both run the reply
 * through ConvertStatusInfo and print decoded fields only when it returns 1. DescribeStatus also
 * passes a RefusalReason, so a refused reply can say why. HexLines and EscapedText show the raw
 * bytes without any decoding. DescribeWatchJob gets its percentage from JobPercent, which the JSON
 * events also use, so both outputs agree.
 */
#include "tools/zelquery/query_result_text.h"

#include <cstdio>

#include "status/status_reply_parser.h"
#include "tools/zelquery/refusal_reason.h"

namespace zelquery {

// Known codes get a fixed sentence. Any other value, positive or negative, falls through to the
// generic sentence below; for example, -3 gives "…refused the query with result -3."
std::string DescribeQueryFailure(int result) {
    switch (result) {
        case -50: return "No printer name was given.";
        case -51: return "No place for the reply was given.";
        case -52: return "The printer's driver name could not be read.";
        case -53: return "The bidirectional library could not be loaded for this printer.";
        case -54: return "The bidirectional library lacks an operation the monitor needs.";
        case -55: return "The printer offers no channel that reports its status.";
        case -56: return "Out of memory, or the printer name does not fit the system code page.";
        case -57: return "The printer's model is not the model its driver is made for.";
        case -58: return "The query's worker thread could not be started.";
        case -99: return "The bidirectional library faulted during the query.";
        case -17: return "The printer is busy and did not report its status (-17).";
        default: break;
    }
    return "The bidirectional library refused the query with result " + std::to_string(result) +
           ".";
}

// Each line starts with the offset in four lowercase hex digits and a space, then one " HH" per
// byte. A 20-byte reply gives a full "0000 " line and a four-byte "0010 " line; zero bytes give an
// empty string.
std::string HexLines(const unsigned char* bytes, size_t count) {
    std::string out;
    char cell[16];
    for (size_t line = 0; line < count; line += 16) {
        std::snprintf(cell, sizeof(cell), "%04zx ", line);
        out += cell;
        for (size_t i = line; i < line + 16 && i < count; ++i) {
            std::snprintf(cell, sizeof(cell), " %02X", bytes[i]);
            out += cell;
        }
        out += '\n';
    }
    return out;
}

// A backslash is doubled so that every single backslash in the output starts an escape. Bytes
// outside 0x20 to 0x7E, such as 0x1B, become \x1B.
std::string EscapedText(const unsigned char* bytes, size_t count) {
    std::string out;
    char cell[8];
    for (size_t i = 0; i < count; ++i) {
        const unsigned char c = bytes[i];
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(cell, sizeof(cell), "\\x%02X", c);
            out += cell;
        }
    }
    return out;
}

namespace {

// digits is a minimum width: Hex(0x5, 4) gives "0x0005", while a value wider than digits prints in
// full.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%0*X", digits, value);
    return text;
}

// The three reserved values are named along with their number; any other value is shown as a
// percentage, so 80 gives "80%".
std::string InkLevel(uint8_t level) {
    switch (level) {
        case zel::kInkLevelCheckInk: return "cartridge to be checked (253)";
        case zel::kInkLevelEmptyOrWrong: return "empty or wrong cartridge (254)";
        case zel::kInkLevelUnknown: return "not known (255)";
        default: return std::to_string(level) + "%";
    }
}

}  // namespace

std::string DescribeStatus(const unsigned char* bytes, size_t count) {
    zel::StatusRecord record{};
    RefusalReason trace;
    // Only a return of 1 counts as decoded. The trace keeps the last line the parser reported, and
    // that line becomes the reason.
    if (zel::ConvertStatusInfo(&record, bytes, count, &trace) != 1) {
        return "cannot decode: " + (trace.Last().empty() ? std::string("unknown") : trace.Last()) +
               "\n";
    }
    // An eighth byte of '2' marks the binary form; replies shorter than eight bytes are treated as
    // the text form.
    const bool binary = count >= 8 && bytes[7] == '2';
    std::string out;
    out += "status code: " + Hex(record.StatusCode, 2) + "\n";
    out += "error code: " +
           (record.ErrorCode == 0xFF ? std::string("none") : Hex(record.ErrorCode, 2)) + "\n";
    out += "inks: " + std::to_string(record.InkCount) + "\n";
    for (int i = 0; i < record.InkCount; ++i) {
        out += "  ink " + std::to_string(i + 1) + ": ";
        // The text form gives codes and colours as one list of 20 values.
        const int codes = record.InkCodeCount;
        // Codes are shown only for ink indexes below both InkCodeCount and kMaxInks.
        if (i < codes && i < zel::kMaxInks) out += "code " + Hex(record.InkCode[i], 4) + ", ";
        // In the binary form, codes and colours are parallel lists of InkCodeCount entries. In the
        // text form, the colours follow the codes in one list, so ink i has a colour only when i +
        // kMaxInks is still below the count.
        if (binary ? i < codes : i + zel::kMaxInks < codes) {
            out += "colour " + Hex(record.InkColor[i], 4) + ", ";
        }
        out += "level: " + InkLevel(record.Ink[i]) + "\n";
    }
    out += "warnings:";
    if (record.WarningCount == 0) out += " none";
    for (int i = 0; i < record.WarningCount; ++i) out += " " + Hex(record.Warning[i], 2);
    out += "\n";
    out += std::string("cancelled: ") + (record.Cancelled ? "yes" : "no") + "\n";
    // A job is shown when it has an ID or a name; an ID of 0 with an empty name means no job.
    if (record.JobId != 0 || record.JobName[0] != '\0') {
        out += "job: " + Hex(record.JobId, 8) + " \"" + record.JobName + "\"\n";
    } else {
        out += "job: none\n";
    }
    return out;
}

std::string InkLevelsText(const unsigned char* bytes, size_t count) {
    zel::StatusRecord record{};
    // A null reply, or one the parser refuses, gives "ink n/a" rather than an empty list.
    if (bytes == nullptr || zel::ConvertStatusInfo(&record, bytes, count) != 1) return "ink n/a";
    std::string out = "ink";
    // The loop is capped at kMaxInks, so Ink is not read past that many entries whatever InkCount
    // says. Levels 75, 253 and 255 give "ink 75 ? -".
    for (int i = 0; i < record.InkCount && i < zel::kMaxInks; ++i) {
        switch (record.Ink[i]) {
            case zel::kInkLevelCheckInk: out += " ?"; break;
            case zel::kInkLevelEmptyOrWrong: out += " E"; break;
            case zel::kInkLevelUnknown: out += " -"; break;
            default: out += " " + std::to_string(record.Ink[i]); break;
        }
    }
    return record.InkCount == 0 ? out + " none" : out;
}

std::string DescribeWatchSample(const WatchSample& sample) {
    // Only result 1 carries a status; 0 and every other value end the line early.
    switch (sample.result) {
        case 1: break;
        case 0: return "nothing received";
        default: return "no status (" + std::to_string(sample.result) + ")";
    }
    std::string out = "status " + std::to_string(sample.realStatusNo) + ", simple " +
                      std::to_string(sample.simpleStatusNo);
    // For status 0 the whole prefix is replaced, so the simple number is the only status number
    // shown.
    if (sample.realStatusNo == 0)
        out = "error status, simple " + std::to_string(sample.simpleStatusNo);
    static const char* const kPrinting[] = {"no record", "not printing", "printing"};
    // printing indexes the table only for 0 to 2; any other value shows "?". Example: result 1,
    // status 3, simple 2, printing 2, sound set and inks "ink 80" give "status 3, simple 2,
    // printing, pop-up no, sound yes, ink 80".
    out += sample.printing >= 0 && sample.printing <= 2
               ? std::string(", ") + kPrinting[sample.printing]
               : std::string(", ?");
    out += std::string(", pop-up ") + (sample.popup ? "yes" : "no");
    out += std::string(", sound ") + (sample.sound ? "yes" : "no");
    if (!sample.inks.empty()) out += ", " + sample.inks;
    return out;
}

int JobPercent(const WatchJob& job) {
    // A total of 0 counts as unknown, which also keeps the division below from dividing by zero.
    if (!job.progressKnown || job.total == 0) return -1;
    // done is clamped to total, so the result never exceeds 100. The 64-bit product keeps done *
    // 100 from overflowing; done 37 of 120 gives 3700 / 120 = 30.
    const unsigned long long done = job.done < job.total ? job.done : job.total;
    return static_cast<int>(done * 100ULL / job.total);
}

std::string DescribeWatchJob(const WatchJob& job) {
    if (!job.printing) return "no job printing";
    std::string out = "job " + std::to_string(job.spoolerJobId) + " \"" + job.document + "\"";
    std::string details;
    // The first detail is introduced with ": " and later ones with ", ". With no details, the line
    // ends after the quoted document name.
    const auto add = [&details](const std::string& part) {
        details += (details.empty() ? ": " : ", ") + part;
    };
    if (job.sheetsKnown) {
        add("sheet " + std::to_string(job.sheet) + " of " + std::to_string(job.sheets));
    }
    const int percent = JobPercent(job);
    if (percent >= 0) add(std::to_string(percent) + "%");
    if (job.remainingKnown) add("about " + std::to_string(job.remainingSeconds) + " s left");
    if (job.paused) add("paused");
    return out + details;
}

}  // namespace zelquery
