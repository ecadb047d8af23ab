// What zelquery says about a query's result and reply. Portable.
#pragma once

#include <string>

namespace zelquery {

// One sentence per result code of the one-shot status query.
std::string DescribeQueryFailure(int result);

// The reply as hex lines of 16 bytes with their offsets.
std::string HexLines(const unsigned char* bytes, size_t count);

// The reply as text: printable characters as they are, the rest as \r, \n, \t or \xHH.
std::string EscapedText(const unsigned char* bytes, size_t count);

// The decoded status, one line per field; or, for a reply that cannot be decoded, a line that
// begins "cannot decode: " and gives the reason.
std::string DescribeStatus(const unsigned char* bytes, size_t count);

// One poll of the watch mode as PrGetStatus answered it.
struct WatchSample {
    int result = 0;
    int realStatusNo = 0;
    int simpleStatusNo = 0;
    bool popup = false;
    bool sound = false;
    int printing = 0;
    std::string inks;  // InkLevelsText of the stored reply
};

// "ink 75 40 60 20" (253 "?", 254 "E", 255 "-"), or "ink n/a" for a reply that cannot be decoded.
std::string InkLevelsText(const unsigned char* bytes, size_t count);

// One line of the watch mode, after the time: result, status, simple status, advice, inks.
std::string DescribeWatchSample(const WatchSample& sample);

}  // namespace zelquery
