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

}  // namespace zelquery
