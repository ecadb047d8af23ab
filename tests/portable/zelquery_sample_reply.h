// A binary status reply with every field the tool prints: status 4, two warnings, one ink, a
// job with its name.
#pragma once

#include <string>

namespace zelquery {

inline const std::string kSampleBinaryReply(
    "@BDC ST2\r\n\x1a\x00"
    "\x01\x01\x04"
    "\x04\x02\x10\x11"
    "\x0f\x07\x03\x05\x00\x64\x99\x03n"
    "\x19\x08\x01\x78\x56\x34\x12"
    "Doc",
    12 + 26);

}  // namespace zelquery
