// What zelquery --json says about a one-shot query: one JSON object. Portable.
#pragma once

#include <cstddef>
#include <string>

#include "tools/zelquery/json_values.h"

namespace zelquery {

// A reply: {"printer", "reply": {"length", "form", "hex", "text"}, "status", "decode_error"}.
// "form" is "binary", "text" or "other"; "text" is the reply itself for the text form, else null.
// "status" holds the decoded fields (status_code, error_code, inks, warnings, cancelled, job) and
// is null when the reply cannot be decoded; "decode_error" then says why (else null).
// printerUtf8 is the printer's name in UTF-8.
Json StatusReplyJson(const std::string& printerUtf8, const unsigned char* bytes, size_t count);

// A failed query: {"printer", "error": ErrorObject("PrGetPrinterStatus", result,
// DescribeQueryFailure(result))}.
Json QueryFailureJson(const std::string& printerUtf8, int result);

}  // namespace zelquery
