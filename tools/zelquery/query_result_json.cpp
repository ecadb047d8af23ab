/*
 * Builds the JSON answer of a status query. The raw reply is always included, with its length,
 * form, hex and, for the text form, its text. When zel::ConvertStatusInfo accepts the reply, the
 * decoded status follows; otherwise the last refusal reason takes its place. A failed query gets a
 * separate object naming the failing step.
 */
#include "tools/zelquery/query_result_json.h"

#include <cstdio>
#include <cstring>

#include "status/status_reply_parser.h"
#include "tools/zelquery/refusal_reason.h"
#include "tools/zelquery/query_result_text.h"

namespace zelquery {
namespace {

using json = Json;

bool StartsWith(const unsigned char* bytes, size_t count, const char* prefix) {
    const size_t length = std::strlen(prefix);
    return count >= length && std::memcmp(bytes, prefix, length) == 0;
}

const char* ReplyForm(const unsigned char* bytes, size_t count) {
    // "@BDC ST2" is checked first because "@BDC ST" also matches the start of a binary reply.
    if (StartsWith(bytes, count, "@BDC ST2")) return "binary";
    if (StartsWith(bytes, count, "@BDC ST")) return "text";
    return "other";
}

std::string HexString(const unsigned char* bytes, size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // Digits are upper-case, two per byte, so 0x1F gives "1F".
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

const char* LevelMeaning(uint8_t level) {
    switch (level) {
        case zel::kInkLevelCheckInk: return "check_cartridge";
        case zel::kInkLevelEmptyOrWrong: return "empty_or_wrong";
        case zel::kInkLevelUnknown: return "unknown";
        // Any other level value is taken as a percentage.
        default: return "percent";
    }
}

json InksJson(const zel::StatusRecord& record, bool binary) {
    json inks = json::array();
    // The text form gives codes and colours as one list of 20 values.
    const int codes = record.InkCodeCount;
    // The loop is also bounded by kMaxInks, so an InkCount above the arrays' size stops at their
    // end.
    for (int i = 0; i < record.InkCount && i < zel::kMaxInks; ++i) {
        json ink = {{"index", i + 1}, {"code", nullptr}, {"colour", nullptr}};
        if (i < codes) ink["code"] = record.InkCode[i];
        // In binary form an ink has a colour whenever it has a code. In text form the colours
        // follow the codes in the same list, so ink i has a colour only when InkCodeCount exceeds
        // i + kMaxInks.
        if (binary ? i < codes : i + zel::kMaxInks < codes) ink["colour"] = record.InkColor[i];
        ink["level"] = record.Ink[i];
        ink["level_meaning"] = LevelMeaning(record.Ink[i]);
        inks.push_back(std::move(ink));
    }
    return inks;
}

json DecodedJson(const zel::StatusRecord& record, bool binary) {
    json warnings = json::array();
    for (int i = 0; i < record.WarningCount && i < zel::kMaxWarnings; ++i) {
        warnings.push_back(record.Warning[i]);
    }
    json job = nullptr;
    // A job appears when it has an id or a name; otherwise job stays null.
    if (record.JobId != 0 || record.JobName[0] != '\0') {
        // The name ends at its first zero, or at the array's end when there is none, so it is
        // never read past the array.
        const void* end = std::memchr(record.JobName, '\0', sizeof(record.JobName));
        const size_t nameLength = end != nullptr ? static_cast<const char*>(end) - record.JobName
                                                 : sizeof(record.JobName);
        job = {{"id", record.JobId},
               {"name",
                ByteString(reinterpret_cast<const unsigned char*>(record.JobName), nameLength)}};
    }
    // An error code of 0xFF is written as null rather than as a number.
    return {{"status_code", record.StatusCode},
            {"error_code", record.ErrorCode == 0xFF ? json(nullptr) : json(record.ErrorCode)},
            {"inks", InksJson(record, binary)},
            {"warnings", std::move(warnings)},
            {"cancelled", record.Cancelled != 0},
            {"job", std::move(job)}};
}

}  // namespace

json StatusReplyJson(const std::string& printerUtf8, const unsigned char* bytes, size_t count) {
    const char* form = ReplyForm(bytes, count);
    const bool textForm = std::strcmp(form, "text") == 0;
    json reply = {{"length", count},
                  {"form", form},
                  {"hex", HexString(bytes, count)},
                  {"text", textForm ? ByteString(bytes, count) : json(nullptr)}};
    json out = {{"printer", printerUtf8}, {"reply", std::move(reply)}};
    zel::StatusRecord record{};
    RefusalReason trace;
    // A zeroed record and a fresh trace are passed in, and only a return of 1 counts as decoded.
    if (zel::ConvertStatusInfo(&record, bytes, count, &trace) == 1) {
        out["status"] = DecodedJson(record, std::strcmp(form, "binary") == 0);
        out["decode_error"] = nullptr;
    } else {
        out["status"] = nullptr;
        // When the trace recorded no reason, decode_error reads "unknown".
        out["decode_error"] = trace.Last().empty() ? std::string("unknown") : trace.Last();
    }
    return out;
}

json QueryFailureJson(const std::string& printerUtf8, int result) {
    return {{"printer", printerUtf8},
            {"error", ErrorObject("PrGetPrinterStatus", result, DescribeQueryFailure(result))}};
}

}  // namespace zelquery
