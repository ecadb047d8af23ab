/*
 * Implements the JSON helpers that zelquery's output files share: printing, raw bytes as strings,
 * and error objects.
 */
#include "tools/zelquery/json_values.h"

namespace zelquery {

std::string JsonText(const Json& value) {
    // Indent -1 gives one line, true escapes all non-ASCII, and replace turns invalid UTF-8 into
    // U+FFFD instead of throwing.
    return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

Json ByteString(const unsigned char* bytes, size_t count) {
    std::string utf8;
    utf8.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // Each byte from 0x80 to 0xFF becomes a two-byte UTF-8 sequence, so 0xE9 gives 0xC3
            // 0xA9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

Json ErrorObject(const std::string& step, long code, const std::string& message) {
    return {{"step", step}, {"code", code}, {"message", message}};
}

}  // namespace zelquery
